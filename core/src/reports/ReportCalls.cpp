#include "reports/ReportCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "algorithms/CoreAlgorithmError.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/StreamSink.h"
#include "messages/AccountSinks.h"
#include "messages/AccountStreams.h"
#include "reports/AccountIntegrityCheck.h"
#include "reports/BreachSource.h"
#include "reports/FileIntegrityCheck.h"
#include "reports/SecurityReport.h"
#include "reports/SecurityReportFile.h"
#include "reports/SecurityReports.h"
#include "reports/StorageUsage.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {
namespace {

using tvm::calls::Call;

// The running checks of each kind, per account object, for the calls that
// stop them.
AccountSinks &accountChecks() {
    // Never destroyed: a stream still open when the process exits ends
    // after static destruction and leaves through it.
    static AccountSinks &sinks = *new AccountSinks;
    return sinks;
}

AccountSinks &fileChecks() {
    // Never destroyed: a stream still open when the process exits ends
    // after static destruction and leaves through it.
    static AccountSinks &sinks = *new AccountSinks;
    return sinks;
}

void stopAll(AccountSinks &checks, const void *account) {
    checks.visit(account, [](const std::vector<AccountSinks::Entry> &entries) {
        for (const AccountSinks::Entry &entry : entries)
            entry.sink->cancel();
    });
}

void registerSecurityReportCalls(CallRegistry &calls) {
    // buildSecurityReport: kept for 82 and 113 until 62 or sign-out.
    calls.add<CallId::apiUserAccountUserBuildSecurityReport>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<49>>(ctx);
        const auto session = account->session();
        const BreachSource breaches =
            BreachSource::forAccount(ctx.runtime(), session->account().address);
        SecurityReport report = SecurityReport::build(*session, ctx.runtime().pool(), breaches);
        encodeCallResult<Call<49>>(ctx, out, report.wireResult());
        SecurityReports::keep(*session, std::move(report));
    });

    // invalidateSecurityReportRow: the kept row is replaced by the new one.
    calls.add<CallId::apiUserAccountUserInvalidateSecurityReportRow>(
        [](CallContext &ctx, WireWriter &out) {
            const auto [account, folderId, secretId, fieldId] = decodeCallArgs<Call<82>>(ctx);
            const auto session = account->session();
            const BreachSource breaches =
                BreachSource::forAccount(ctx.runtime(), session->account().address);
            const SecurityReport::Row row =
                SecurityReport::judgeAgain(*session, breaches, folderId, secretId, fieldId);
            SecurityReports::update(*session, [&](SecurityReport &report) { report.replace(row); });
            encodeCallResult<Call<82>>(ctx, out, row.row);
        });

    // saveSecurityReport
    calls.add<CallId::apiUserAccountUserSaveSecurityReport>([](CallContext &ctx, WireWriter &) {
        const auto [account, path, format, includeAll] = decodeCallArgs<Call<113>>(ctx);
        const auto session = account->session();
        const std::unique_ptr<SecurityReport> report = SecurityReports::copy(*session);
        if (!report)
            throw AccountError(QStringLiteral("There is no security report to save."));
        SecurityReportFile::save(*report, path, format, includeAll);
    });

    // disposeSecurityReport: no error to report; without a session there is
    // nothing kept.
    calls.add<CallId::apiUserAccountUserDisposeSecurityReport>([](CallContext &ctx, WireWriter &) {
        const auto [account] = decodeCallArgs<Call<62>>(ctx);
        try {
            SecurityReports::drop(*account->session());
        } catch (const std::exception &) {
        }
    });
}

void registerIntegrityCalls(CallRegistry &calls) {
    // startCheckAccountIntegrity
    calls.addStream<CallId::apiUserAccountUserStartCheckAccountIntegrity>([](CallContext &ctx) {
        const auto [account, sink] = decodeCallArgs<Call<119>>(ctx);
        const auto session = account->session();
        const AccountSinks::Scope scope(accountChecks(), account, {.sink = sink});
        AccountIntegrityCheck(*session, *sink).run();
    });

    // startCheckFileIntegrity
    calls.addStream<CallId::apiUserAccountUserStartCheckFileIntegrity>([](CallContext &ctx) {
        const auto [account, sink] = decodeCallArgs<Call<120>>(ctx);
        const AccountSinks::Scope scope(fileChecks(), account, {.sink = sink});
        FileIntegrityCheck(*account, *sink).run();
    });

    // stopCheckAccountIntegrity, stopCheckFileIntegrity: succeed whatever
    // runs, signed in or not.
    calls.add<CallId::apiUserAccountUserStopCheckAccountIntegrity>(
        [](CallContext &ctx, WireWriter &) {
            const auto [account] = decodeCallArgs<Call<125>>(ctx);
            stopAll(accountChecks(), account);
        });
    calls.add<CallId::apiUserAccountUserStopCheckFileIntegrity>([](CallContext &ctx, WireWriter &) {
        const auto [account] = decodeCallArgs<Call<126>>(ctx);
        stopAll(fileChecks(), account);
    });
}

} // namespace

void registerReportCalls(CallRegistry &calls) {
    // accountUsage
    calls.add<CallId::apiUserAccountUserAccountUsage>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<46>>(ctx);
        encodeCallResult<Call<46>>(ctx, out, StorageUsage::of(*account->session()));
    });

    registerSecurityReportCalls(calls);
    registerIntegrityCalls(calls);
}

} // namespace tvmcore
