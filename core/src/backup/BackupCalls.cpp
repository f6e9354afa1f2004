#include "backup/BackupCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/CoreAccount.h"
#include "app/AppLog.h"
#include "app/CoreApplication.h"
#include "audit/AuditLog.h"
#include "backup/ArchiveCarryOver.h"
#include "backup/BackupArchive.h"
#include "backup/BackupImport.h"
#include "backup/BackupRestore.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "exchange/ExchangeError.h"
#include "files/FileError.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {
namespace {

using tvm::calls::Call;

const QString kBackupTarget = QStringLiteral("core::backup");

std::shared_ptr<CoreApplication> applicationOf(CallContext &ctx) {
    std::shared_ptr<CoreApplication> application = ctx.runtime().application();
    if (!application)
        throw CallFailure(QStringLiteral("The application has not been opened yet."));
    return application;
}

} // namespace

void registerBackupCalls(CallRegistry &calls) {
    // exportArchiveFile
    calls.add<CallId::apiUserAccountUserExportArchiveFile>([](CallContext &ctx, WireWriter &) {
        const auto [account, filePath] = decodeCallArgs<Call<67>>(ctx);
        const std::shared_ptr<AccountSession> session = account->session();
        BackupArchive::exportTo(*session, filePath, applicationOf(ctx)->scratchDirectory());
        if (!AuditLog::note(*session, AuditEvent::account(AuditType::ExportBackupArchive)))
            ctx.runtime().log().write(LogLevel::Warn, kBackupTarget,
                                      QStringLiteral("audit record not written"));
        ctx.runtime().log().write(LogLevel::Info, kBackupTarget,
                                  QStringLiteral("account archive exported"));
    });

    // restoreArchiveInventory, static: only the manifest and the header.
    calls.add<CallId::apiUserAccountUserRestoreArchiveInventory>(
        [](CallContext &ctx, WireWriter &out) {
            const auto [archiveBytes] = decodeCallArgs<Call<110>>(ctx);
            const AccountStore store(applicationOf(ctx)->root());
            encodeCallResult<Call<110>>(ctx, out, BackupArchive::inventory(archiveBytes, store));
        });

    // importBackupArchive, static: the archive as an account of this device.
    calls.add<CallId::apiUserAccountUserImportBackupArchive>([](CallContext &ctx, WireWriter &out) {
        const auto [filePath, options] = decodeCallArgs<Call<75>>(ctx);
        const AccountInfo info = BackupImport(applicationOf(ctx)->root()).run(filePath, options);
        ctx.runtime().log().write(LogLevel::Info, kBackupTarget,
                                  QStringLiteral("account archive imported"));
        encodeCallResult<Call<75>>(ctx, out, info);
    });

    // restoreBackupArchive: chosen folders of the archive into the account.
    calls.add<CallId::apiUserAccountUserRestoreBackupArchive>([](CallContext &ctx,
                                                                 WireWriter &out) {
        const auto [account, filePath, options, password, archivePassword] =
            decodeCallArgs<Call<111>>(ctx);
        const std::shared_ptr<AccountSession> session = account->session();
        const AccountInfo info = BackupRestore(*session).run(
            filePath, options, password, archivePassword, applicationOf(ctx)->scratchDirectory());
        ctx.runtime().log().write(LogLevel::Info, kBackupTarget,
                                  QStringLiteral("account archive restored"));
        encodeCallResult<Call<111>>(ctx, out, info);
    });

    // bringInKeptAside: what a pairing kept aside of the archive-made copy,
    // into the account, when the person asks.
    calls.add<CallId::apiUserAccountUserBringInKeptAside>([](CallContext &ctx, WireWriter &out) {
        const auto [account, folder] = decodeCallArgs<Call<142>>(ctx);
        const std::shared_ptr<AccountSession> session = account->session();
        const KeptAsideIntake intake =
            ArchiveCarryOver::bringIn(*session, applicationOf(ctx)->root(), folder);
        ctx.runtime().log().write(LogLevel::Info, kBackupTarget,
                                  QStringLiteral("kept-aside secrets: %1 brought in, %2 stay")
                                      .arg(intake.broughtIn)
                                      .arg(intake.unopened + intake.withoutFiles));
        encodeCallResult<Call<142>>(ctx, out, intake);
    });
}

} // namespace tvmcore
