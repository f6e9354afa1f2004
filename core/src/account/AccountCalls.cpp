#include "account/AccountCalls.h"

#include "account/AccountCreation.h"
#include "account/AccountDirectory.h"
#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/CoreAccount.h"
#include "app/CoreApplication.h"
#include "audit/AuditLog.h"
#include "crypto/CryptoError.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallRegistry.h"
#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/SigninResult.h"
#include "ffi/codec/ValueCodec.h"
#include "handles/HandleWire.h"
#include "runtime/CoreRuntime.h"
#include "sync/SyncEngine.h"

#include <new>

namespace tvmcore {
namespace {

const QString kTarget = QStringLiteral("core::account");

AccountStore storeOf(CoreRuntime &runtime) {
    const std::shared_ptr<CoreApplication> application = runtime.application();
    if (!application)
        throw CallFailure(QStringLiteral("The application has not been opened yet."));
    return AccountStore(application->root());
}

void log(CallContext &ctx, const QString &message) {
    ctx.runtime().log().write(LogLevel::Info, kTarget, message);
}

// After the change is made: a record that cannot be written is logged, and
// the change still answers its success.
void audit(CallContext &ctx, const AccountSession &session, AuditType type) {
    if (!AuditLog::note(session, AuditEvent::account(type)))
        ctx.runtime().log().write(LogLevel::Warn, kTarget,
                                  QStringLiteral("audit record not written"));
}

void registerSignIn(CallRegistry &calls) {
    // signIn: locked when the account is open in another window or handle.
    calls.add(116, accountCall([](CallContext &ctx, WireWriter &out) {
                  const QString address = ctx.args().readText();
                  const QString password = ctx.args().readText();
                  auto &account = ctx.receiver<CoreAccount>();
                  account.beginSignIn();
                  const AccountStore store = storeOf(ctx.runtime());
                  std::unique_ptr<AccountSession> session = AccountSession::signIn(
                      store, address, password, ctx.runtime().application()->deviceDescription());
                  if (!session) {
                      log(ctx, QStringLiteral("sign-in locked: open elsewhere on this device"));
                      tvm::wire::write(out, SigninResult(SigninResult_Locked{}));
                      return;
                  }
                  if (session->keyFloor() == AccountSession::KeyFloor::Rewrapped)
                      ctx.runtime().log().write(
                          LogLevel::Warn, kTarget,
                          QStringLiteral("key derivation below the floor: key wrapped again"));
                  else if (session->keyFloor() == AccountSession::KeyFloor::RewrapFailed)
                      ctx.runtime().log().write(
                          LogLevel::Warn, kTarget,
                          QStringLiteral("key derivation below the floor: wrapping again failed"));
                  const SignInResponse response = session->response();
                  audit(ctx, *session, AuditType::SignIn);
                  account.adopt(std::move(session));
                  log(ctx, QStringLiteral("signed in"));
                  tvm::wire::write(out, SigninResult(SigninResult_Success{.field0 = response}));
              }));

    // signUp: the new account, signed in on the same handle.
    calls.add(118, accountCall([](CallContext &ctx, WireWriter &out) {
                  AccountCreation::Request request;
                  request.accountName = ctx.args().readText();
                  request.password = ctx.args().readText();
                  request.savePassword = ctx.args().readBool();
                  request.defaultFolderName = ctx.args().readText();
                  request.archiveFolderName = ctx.args().readText();
                  request.authenticatorFolderName = ctx.args().readText();
                  request.contactsFolderName = ctx.args().readText();
                  const AccountStore store = storeOf(ctx.runtime());
                  request.deviceInfo = ctx.runtime().application()->deviceDescription();
                  auto &account = ctx.receiver<CoreAccount>();
                  account.beginSignIn();
                  std::unique_ptr<AccountSession> session = AccountCreation::signUp(store, request);
                  const SignInResponse response = session->response();
                  audit(ctx, *session, AuditType::CreateAccount);
                  account.adopt(std::move(session));
                  log(ctx, QStringLiteral("account created and signed in"));
                  tvm::wire::write(out, response);
              }));

    // signOut: streams end, keys are wiped, the lock is released.
    calls.add(117, accountCall([](CallContext &ctx, WireWriter &) {
                  auto &account = ctx.receiver<CoreAccount>();
                  audit(ctx, *account.session(), AuditType::SignOut);
                  if (!account.signOut())
                      throw AccountError::notSignedIn();
                  log(ctx, QStringLiteral("signed out"));
              }));
}

void registerAccountWide(CallRegistry &calls) {
    // changeAccountPassword
    calls.add(51, accountCall([](CallContext &ctx, WireWriter &) {
                  const QString password = ctx.args().readText();
                  const auto session = ctx.receiver<CoreAccount>().session();
                  session->changePassword(password);
                  audit(ctx, *session, AuditType::ChangePassword);
                  log(ctx, QStringLiteral("account password changed"));
              }));

    // changeCipher: the key derivation is absent when it stays.
    calls.add(52, accountCall([](CallContext &ctx, WireWriter &) {
                  const QString password = ctx.args().readText();
                  const auto cipher = tvm::wire::read<Cipher>(ctx.args());
                  const auto kdf = tvm::wire::read<std::optional<KeyDerivation>>(ctx.args());
                  const auto session = ctx.receiver<CoreAccount>().session();
                  session->changeCipher(password, cipher, kdf);
                  audit(ctx, *session, AuditType::ChangeCipher);
                  log(ctx, QStringLiteral("account cipher changed"));
              }));

    // compactAccount
    calls.add(55, accountCall([](CallContext &ctx, WireWriter &) {
                  const auto session = ctx.receiver<CoreAccount>().session();
                  session->compact();
                  audit(ctx, *session, AuditType::CompactAccount);
                  log(ctx, QStringLiteral("account compacted"));
              }));

    // deleteAccount: nothing of it stays signed in.
    calls.add(58, accountCall([](CallContext &ctx, WireWriter &) {
                  ctx.receiver<CoreAccount>().deleteAccount();
                  log(ctx, QStringLiteral("account deleted"));
              }));

    // loadAccountData
    calls.add(88, accountCall([](CallContext &ctx, WireWriter &out) {
                  tvm::wire::write(out, ctx.receiver<CoreAccount>().session()->accountData());
              }));

    // renameAccount: no servers to tell yet.
    calls.add(108, accountCall([](CallContext &ctx, WireWriter &out) {
                  const QString name = ctx.args().readText();
                  const auto session = ctx.receiver<CoreAccount>().session();
                  session->rename(name);
                  tvm::wire::write(out, SyncEngine(*session).syncAll(false));
                  audit(ctx, *session, AuditType::RenameAccount);
                  log(ctx, QStringLiteral("account renamed"));
              }));

    // verify: false is an answer, not a failure.
    calls.add(134, accountCall([](CallContext &ctx, WireWriter &out) {
                  const QString password = ctx.args().readText();
                  out.writeBool(ctx.receiver<CoreAccount>().session()->verify(password));
              }));

    // identityFolderSummary: its cipher and key derivation are the account's.
    calls.add(74, accountCall([](CallContext &ctx, WireWriter &out) {
                  tvm::wire::write(out, ctx.receiver<CoreAccount>().session()->identityFolder());
              }));
}

} // namespace

CallHandler accountCall(CallHandler handler) {
    return [handler = std::move(handler)](CallContext &ctx, WireWriter &out) {
        try {
            handler(ctx, out);
        } catch (const AccountError &e) {
            throw CallFailure(e.message());
        } catch (const CryptoError &e) {
            throw CallFailure(e.message());
        } catch (const std::bad_alloc &) {
            throw CallFailure(QStringLiteral("There is not enough memory for the account."));
        }
    };
}

std::vector<AccountInfo> accountsOnThisDevice(CoreRuntime &runtime,
                                              const CoreApplication &application) {
    int unreadable = 0;
    std::vector<AccountInfo> accounts;
    for (const AccountEntry &entry :
         AccountDirectory(application.accountsDirectory()).list(&unreadable))
        accounts.push_back(AccountInfo{.address = entry.address, .name = entry.name});
    if (unreadable > 0)
        runtime.log().write(LogLevel::Warn, QStringLiteral("core::accounts"),
                            QStringLiteral("account folders without a readable header"),
                            {{QStringLiteral("count"), unreadable}});
    return accounts;
}

void registerAccountCalls(CallRegistry &calls) {
    // newAccountUser: a fresh account object, not signed in.
    calls.add(99, [](CallContext &ctx, WireWriter &out) {
        CoreRuntime &runtime = ctx.runtime();
        writeNewHandle(runtime.handles(), out, std::make_shared<CoreAccount>(runtime.pool()));
    });

    // listAccounts: the accounts of this device, from their headers.
    calls.add(83, [](CallContext &ctx, WireWriter &out) {
        const std::shared_ptr<CoreApplication> application = ctx.runtime().application();
        if (!application)
            throw CallFailure(QStringLiteral("The application has not been opened yet."));
        tvm::wire::write(out, accountsOnThisDevice(ctx.runtime(), *application));
    });

    registerSignIn(calls);
    registerAccountWide(calls);
}

} // namespace tvmcore
