/*
 * Registers the two calls that read a folder's event log. Both decode the account and folder, make
 * sure through requireStartedLog that the folder belongs to the account and has a log, and then
 * let FolderHistory read it. They may therefore write to the database although they only answer
 * questions.
 */
#include "eventlog/EventLogCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "dispatch/CallMarkers.h"
#include "eventlog/FolderEventLog.h"
#include "eventlog/FolderHistory.h"

#include <algorithm>

namespace tvmcore {
namespace {

using tvm::calls::Call;

// Begins the folder's log when the folder is older than the logs.
void requireStartedLog(AccountSession &session, const Summary &folder) {
    // The folder comes from the caller and is matched by id alone. The check runs first, so no log
    // is begun for a folder outside the account.
    const std::vector<Summary> folders = session.folders();
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const Summary &f) { return f.id == folder.id; }))
        throw AccountError(QStringLiteral("The folder is not part of the account."));
    const auto db = session.database();
    const auto keys = session.keyring();
    // The log's start is committed in a transaction of its own, before the handler reads the
    // history.
    AccountDatabase::Transaction transaction(*db);
    FolderEventLog(*db, *keys).ensureStarted(folder.id);
    transaction.commit();
}

} // namespace

void registerEventLogCalls(CallRegistry &calls) {
    // loadEventLogMeta
    calls.add<CallId::apiUserAccountUserLoadEventLogMeta>([](CallContext &ctx, WireWriter &out) {
        const auto [account, folder] = decodeCallArgs<Call<92>>(ctx);
        const auto session = account->session();
        // Must precede the read below, so that a folder older than the logs has a root commit to
        // answer with.
        requireStartedLog(*session, folder);
        const auto db = session->database();
        const auto keys = session->keyring();
        encodeCallResult<Call<92>>(
            ctx, out, EventLogMeta{.rootCommit = FolderHistory(*db, *keys).rootCommit(folder.id)});
    });

    // loadEventLogs: oldest first unless asked for the reverse.
    calls.add<CallId::apiUserAccountUserLoadEventLogs>([](CallContext &ctx, WireWriter &out) {
        // The order flag is optional; left out, it counts as false and the oldest event comes
        // first.
        const auto [account, folder, reverse] = decodeCallArgs<Call<93>>(ctx);
        const auto session = account->session();
        requireStartedLog(*session, folder);
        const auto db = session->database();
        const auto keys = session->keyring();
        encodeCallResult<Call<93>>(
            ctx, out,
            EventLogs{.events =
                          FolderHistory(*db, *keys).events(folder.id, reverse.value_or(false))});
    });
}

} // namespace tvmcore
