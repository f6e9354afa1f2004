#include "folders/FolderCalls.h"

#include "account/AccountCalls.h"
#include "account/AccountSession.h"
#include "account/CoreAccount.h"
#include "app/AppLog.h"
#include "dispatch/CallContext.h"
#include "ffi/codec/ValueCodec.h"
#include "folders/AccountFolders.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {
namespace {

const QString kTarget = QStringLiteral("core::folders");

void log(CallContext &ctx, const QString &message) {
    ctx.runtime().log().write(LogLevel::Info, kTarget, message);
}

// The account has no servers yet, so no change has anyone to sync with.
SyncResult noServers() {
    return SyncResult{};
}

} // namespace

void registerFolderCalls(CallRegistry &calls) {
    // createFolder
    calls.add(56, accountCall([](CallContext &ctx, WireWriter &out) {
                  const auto name = tvm::wire::read<QString>(ctx.args());
                  const auto session = ctx.receiver<CoreAccount>().session();
                  const Summary folder = AccountFolders(*session).create(name);
                  log(ctx, QStringLiteral("folder created"));
                  tvm::wire::write(out, std::pair(folder, noServers()));
              }));

    // deleteFolder
    calls.add(59, accountCall([](CallContext &ctx, WireWriter &out) {
                  const auto folder = tvm::wire::read<Summary>(ctx.args());
                  const auto session = ctx.receiver<CoreAccount>().session();
                  AccountFolders(*session).remove(folder.id);
                  log(ctx, QStringLiteral("folder deleted"));
                  tvm::wire::write(out, noServers());
              }));

    // enableAuthenticatorFolder: the one sign-up made, when it is there.
    calls.add(65, accountCall([](CallContext &ctx, WireWriter &out) {
                  const auto name = tvm::wire::read<QString>(ctx.args());
                  const auto session = ctx.receiver<CoreAccount>().session();
                  tvm::wire::write(out, AccountFolders(*session).enableAuthenticator(name));
              }));

    // listFolders and loadFolders: both the account's folders as they are.
    for (const int32_t id : {84, 94})
        calls.add(id, accountCall([](CallContext &ctx, WireWriter &out) {
                      const auto session = ctx.receiver<CoreAccount>().session();
                      tvm::wire::write(out, AccountFolders(*session).list());
                  }));

    // renameFolder
    calls.add(109, accountCall([](CallContext &ctx, WireWriter &out) {
                  const auto folder = tvm::wire::read<Summary>(ctx.args());
                  const auto name = tvm::wire::read<QString>(ctx.args());
                  const auto session = ctx.receiver<CoreAccount>().session();
                  AccountFolders(*session).rename(folder.id, name);
                  log(ctx, QStringLiteral("folder renamed"));
                  tvm::wire::write(out, noServers());
              }));

    // setAuthenticatorSyncEnabled
    calls.add(115, accountCall([](CallContext &ctx, WireWriter &) {
                  const auto enabled = tvm::wire::read<bool>(ctx.args());
                  const auto session = ctx.receiver<CoreAccount>().session();
                  AccountFolders(*session).setAuthenticatorSync(enabled);
                  log(ctx, QStringLiteral("authenticator sync switched"));
              }));
}

} // namespace tvmcore
