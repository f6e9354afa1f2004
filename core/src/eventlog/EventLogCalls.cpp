#include "eventlog/EventLogCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "dispatch/CallContext.h"
#include "eventlog/FolderEventLog.h"
#include "eventlog/FolderHistory.h"
#include "ffi/api/types/EventLogMeta.h"
#include "ffi/api/types/EventLogs.h"
#include "ffi/codec/ValueCodec.h"

#include <algorithm>

namespace tvmcore {
namespace {

// Begins the folder's log when the folder is older than the logs.
void requireStartedLog(AccountSession &session, const Summary &folder) {
    const std::vector<Summary> folders = session.folders();
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const Summary &f) { return f.id == folder.id; }))
        throw AccountError(QStringLiteral("The folder is not part of the account."));
    const auto db = session.database();
    const auto keys = session.keyring();
    AccountDatabase::Transaction transaction(*db);
    FolderEventLog(*db, *keys).ensureStarted(folder.id);
    transaction.commit();
}

} // namespace

void registerEventLogCalls(CallRegistry &calls) {
    // loadEventLogMeta
    calls.add(92, accountCall([](CallContext &ctx, WireWriter &out) {
                  const auto folder = tvm::wire::read<Summary>(ctx.args());
                  const auto session = ctx.receiver<CoreAccount>().session();
                  requireStartedLog(*session, folder);
                  const auto db = session->database();
                  const auto keys = session->keyring();
                  tvm::wire::write(
                      out,
                      EventLogMeta{.rootCommit = FolderHistory(*db, *keys).rootCommit(folder.id)});
              }));

    // loadEventLogs: oldest first unless asked for the reverse.
    calls.add(93, accountCall([](CallContext &ctx, WireWriter &out) {
                  const auto folder = tvm::wire::read<Summary>(ctx.args());
                  const auto reverse = tvm::wire::read<std::optional<bool>>(ctx.args());
                  const auto session = ctx.receiver<CoreAccount>().session();
                  requireStartedLog(*session, folder);
                  const auto db = session->database();
                  const auto keys = session->keyring();
                  tvm::wire::write(
                      out, EventLogs{.events = FolderHistory(*db, *keys)
                                                   .events(folder.id, reverse.value_or(false))});
              }));
}

} // namespace tvmcore
