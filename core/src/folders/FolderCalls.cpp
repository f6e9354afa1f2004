/*
 * Answers the application's folder calls. Each handler decodes its arguments, runs one
 * AccountFolders operation on the account's session and, where the call has a result, encodes it.
 * Create, delete and rename also sync before answering and return the outcome; the other calls
 * start no sync. The number in `Call<>` must be the same for decoding and encoding within a
 * handler.
 */
#include "folders/FolderCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "app/AppLog.h"
#include "dispatch/CallMarkers.h"
#include "folders/AccountFolders.h"
#include "runtime/CoreRuntime.h"
#include "sync/SyncEngine.h"

namespace tvmcore {
namespace {

using tvm::calls::Call;

const QString kFoldersTarget = QStringLiteral("core::folders");

// Callers pass fixed sentences, so folder names, which the database holds sealed, stay out of the
// log.
void log(CallContext &ctx, const QString &message) {
    ctx.runtime().log().write(LogLevel::Info, kFoldersTarget, message);
}

// A change reaches the account's servers at once; a server that fails is
// that server's error in the answer, never the change's.
SyncResult synced(AccountSession &session) {
    // Called after the AccountFolders operation has returned, so the change is already committed
    // and its journal entry is there to send.
    return SyncEngine(session).syncAll(false);
}

} // namespace

void registerFolderCalls(CallRegistry &calls) {
    // createFolder
    calls.add<CallId::apiUserAccountUserCreateFolder>([](CallContext &ctx, WireWriter &out) {
        const auto [account, name] = decodeCallArgs<Call<56>>(ctx);
        // Held in a local so that the change and the sync after it work on the same session.
        const auto session = account->session();
        const Summary folder = AccountFolders(*session).create(name);
        log(ctx, QStringLiteral("folder created"));
        encodeCallResult<Call<56>>(ctx, out, std::pair(folder, synced(*session)));
    });

    // deleteFolder
    calls.add<CallId::apiUserAccountUserDeleteFolder>([](CallContext &ctx, WireWriter &out) {
        const auto [account, folder] = decodeCallArgs<Call<59>>(ctx);
        const auto session = account->session();
        // Only the id is taken from the decoded folder. `remove` looks up the flags itself, so an
        // outdated summary cannot get a default or archive folder deleted.
        AccountFolders(*session).remove(folder.id);
        log(ctx, QStringLiteral("folder deleted"));
        encodeCallResult<Call<59>>(ctx, out, synced(*session));
    });

    // enableAuthenticatorFolder: the one sign-up made, when it is there.
    calls.add<CallId::apiUserAccountUserEnableAuthenticatorFolder>([](CallContext &ctx,
                                                                      WireWriter &out) {
        const auto [account, name] = decodeCallArgs<Call<65>>(ctx);
        // No sync follows, as a newly made authenticator folder is marked NoSync.
        encodeCallResult<Call<65>>(ctx, out,
                                   AccountFolders(*account->session()).enableAuthenticator(name));
    });

    // listFolders and loadFolders: both the account's folders as they are.
    calls.add<CallId::apiUserAccountUserListFolders>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<84>>(ctx);
        encodeCallResult<Call<84>>(ctx, out, AccountFolders(*account->session()).list());
    });
    calls.add<CallId::apiUserAccountUserLoadFolders>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<94>>(ctx);
        encodeCallResult<Call<94>>(ctx, out, AccountFolders(*account->session()).list());
    });

    // renameFolder
    calls.add<CallId::apiUserAccountUserRenameFolder>([](CallContext &ctx, WireWriter &out) {
        const auto [account, folder, name] = decodeCallArgs<Call<109>>(ctx);
        const auto session = account->session();
        // The renamed summary is dropped: this answer carries the sync result alone, whereas
        // createFolder returns both.
        AccountFolders(*session).rename(folder.id, name);
        log(ctx, QStringLiteral("folder renamed"));
        encodeCallResult<Call<109>>(ctx, out, synced(*session));
    });

    // setAuthenticatorSyncEnabled
    calls.add<CallId::apiUserAccountUserSetAuthenticatorSyncEnabled>(
        [](CallContext &ctx, WireWriter &) {
            // The call has no result to encode, so the writer is unnamed. The change is journalled
            // but no sync is started here.
            const auto [account, enabled] = decodeCallArgs<Call<115>>(ctx);
            AccountFolders(*account->session()).setAuthenticatorSync(enabled);
            log(ctx, QStringLiteral("authenticator sync switched"));
        });
}

} // namespace tvmcore
