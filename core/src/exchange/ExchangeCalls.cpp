#include "exchange/ExchangeCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "app/AppLog.h"
#include "app/CoreApplication.h"
#include "audit/AuditLog.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "exchange/ExchangeError.h"
#include "exchange/FolderExchange.h"
#include "exchange/ForeignImport.h"
#include "exchange/PlainExports.h"
#include "files/FileError.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {
namespace {

using tvm::calls::Call;

const QString kExchangeTarget = QStringLiteral("core::exchange");

// Exports are built in the application's private scratch folder.
QString scratchOf(CallContext &ctx) {
    const std::shared_ptr<CoreApplication> application = ctx.runtime().application();
    if (!application)
        throw CallFailure(QStringLiteral("The application has not been opened yet."));
    return application->scratchDirectory();
}

PlainExports plainExports(CallContext &ctx, AccountSession &session) {
    return PlainExports(session, scratchOf(ctx));
}

// After an export that is done: a record that cannot be written is logged.
void audited(CallContext &ctx, const AccountSession &session, AuditType type) {
    if (!AuditLog::note(session, AuditEvent::account(type)))
        ctx.runtime().log().write(LogLevel::Warn, kExchangeTarget,
                                  QStringLiteral("audit record not written"));
}

} // namespace

void registerExchangeCalls(CallRegistry &calls) {
    // importFile: another program's export into a new folder.
    calls.add<CallId::apiUserAccountUserImportFile>([](CallContext &ctx, WireWriter &out) {
        const auto [account, target] = decodeCallArgs<Call<76>>(ctx);
        const ImportResult imported = ForeignImport(*account->session()).run(target);
        ctx.runtime().log().write(
            LogLevel::Info, kExchangeTarget,
            imported.skipped.empty()
                ? QStringLiteral("export imported")
                : QStringLiteral("export imported, %1 rows left out").arg(imported.skipped.size()));
        encodeCallResult<Call<76>>(ctx, out, imported);
    });

    // exportAuthenticatorFolder: `flag` is always true and changes nothing.
    calls.add<CallId::apiUserAccountUserExportAuthenticatorFolder>(
        [](CallContext &ctx, WireWriter &) {
            const auto [account, filePath, flag] = decodeCallArgs<Call<68>>(ctx);
            const std::shared_ptr<AccountSession> session = account->session();
            plainExports(ctx, *session).authenticatorFolder(filePath);
            audited(ctx, *session, AuditType::ExportAuthenticator);
            ctx.runtime().log().write(LogLevel::Info, kExchangeTarget,
                                      QStringLiteral("authenticator folder exported"));
        });

    // exportUnsafeArchive: every secret and file, unencrypted by intent.
    calls.add<CallId::apiUserAccountUserExportUnsafeArchive>([](CallContext &ctx, WireWriter &) {
        const auto [account, filePath] = decodeCallArgs<Call<70>>(ctx);
        const std::shared_ptr<AccountSession> session = account->session();
        plainExports(ctx, *session).unsafeArchive(filePath);
        audited(ctx, *session, AuditType::ExportUnsafeArchive);
        ctx.runtime().log().write(LogLevel::Info, kExchangeTarget,
                                  QStringLiteral("unencrypted archive exported"));
    });

    // exportFolder: a folder file under its own password.
    calls.add<CallId::apiUserAccountUserExportFolder>([](CallContext &ctx, WireWriter &) {
        const auto [account, filePath, folder, password, savePassword] =
            decodeCallArgs<Call<69>>(ctx);
        FolderExchange(*account->session())
            .exportFolder(filePath, scratchOf(ctx), folder.id, password, savePassword);
        ctx.runtime().log().write(LogLevel::Info, kExchangeTarget, QStringLiteral("folder file exported"));
    });

    // readVaultSummary: the folder a folder file holds, without its password.
    calls.add<CallId::apiUserAccountUserReadVaultSummary>([](CallContext &ctx, WireWriter &out) {
        const auto [filePath] = decodeCallArgs<Call<105>>(ctx);
        encodeCallResult<Call<105>>(ctx, out, FolderExchange::readSummary(filePath));
    });

    // importFolder
    calls.add<CallId::apiUserAccountUserImportFolder>([](CallContext &ctx, WireWriter &out) {
        const auto [account, filePath, password, overwrite] = decodeCallArgs<Call<77>>(ctx);
        const Summary folder =
            FolderExchange(*account->session()).importFolder(filePath, password, overwrite);
        ctx.runtime().log().write(LogLevel::Info, kExchangeTarget, QStringLiteral("folder file imported"));
        encodeCallResult<Call<77>>(ctx, out, folder);
    });
}

} // namespace tvmcore
