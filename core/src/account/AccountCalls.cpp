/*
 * Connects the account calls of the wire interface to the session objects that do the work.
 * registerAccountCalls fills the registry with one handler per call id; a handler decodes its
 * arguments, acts through the account handle or its session, and encodes an answer if the call has
 * one. Sign-in and sign-up create a session and give it to the handle, and the account-wide calls
 * then work on that session. Failures leave a handler as exceptions. Changes made through a
 * session are also noted in the account's audit log.
 */
#include "account/AccountCalls.h"

#include "account/AccountCreation.h"
#include "account/AccountDirectory.h"
#include "account/AccountError.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/CoreAccount.h"
#include "app/CoreApplication.h"
#include "audit/AuditLog.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallFailure.h"
#include "dispatch/CallMarkers.h"
#include "dispatch/CallRegistry.h"
#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/SigninResult.h"
#include "runtime/CoreRuntime.h"
#include "sync/SyncEngine.h"

namespace tvmcore {
namespace {

using tvm::calls::Call;

const QString kAccountTarget = QStringLiteral("core::account");

// Builds a store for the opened application's root folder on each call. It throws while no
// application is open, which handlers rely on when they use application() right after it.
AccountStore storeOf(CoreRuntime &runtime) {
    const std::shared_ptr<CoreApplication> application = runtime.application();
    if (!application)
        throw CallFailure(QStringLiteral("The application has not been opened yet."));
    return AccountStore(application->root());
}

// The callers pass fixed texts, so no account name or address gets into the log through here.
void log(CallContext &ctx, const QString &message) {
    ctx.runtime().log().write(LogLevel::Info, kAccountTarget, message);
}

// After the change is made: a record that cannot be written is logged, and
// the change still answers its success.
void audit(CallContext &ctx, const AccountSession &session, AuditType type) {
    if (!AuditLog::note(session, AuditEvent::account(type)))
        ctx.runtime().log().write(LogLevel::Warn, kAccountTarget,
                                  QStringLiteral("audit record not written"));
}

void registerSignIn(CallRegistry &calls) {
    // signIn: locked when the account is open in another window or handle.
    calls.add<CallId::apiUserAccountUserSignIn>([](CallContext &ctx, WireWriter &out) {
        // The number in Call<116> selects the argument and result types, so decoding and encoding
        // within one handler must use the same number. The order of the bindings is the order of
        // the arguments.
        const auto [account, address, password] = decodeCallArgs<Call<116>>(ctx);
        // The handle is told that a sign-in begins before a session is opened. It receives the
        // finished session through adopt() further down.
        account->beginSignIn();
        const AccountStore store = storeOf(ctx.runtime());
        std::unique_ptr<AccountSession> session = AccountSession::signIn(
            store, address, password, ctx.runtime().application()->deviceDescription());
        // Null means the account is locked elsewhere. That is an expected outcome, so it is
        // answered as a result value and not thrown; nothing is audited and the handle adopts
        // nothing.
        if (!session) {
            log(ctx, QStringLiteral("sign-in locked: open elsewhere on this device"));
            encodeCallResult<Call<116>>(ctx, out, SigninResult(SigninResult_Locked{}));
            return;
        }
        // Both outcomes are only warnings: the sign-in goes on whether or not the key could be
        // wrapped again.
        if (session->keyFloor() == AccountSession::KeyFloor::Rewrapped)
            ctx.runtime().log().write(
                LogLevel::Warn, kAccountTarget,
                QStringLiteral("key derivation below the floor: key wrapped again"));
        else if (session->keyFloor() == AccountSession::KeyFloor::RewrapFailed)
            ctx.runtime().log().write(
                LogLevel::Warn, kAccountTarget,
                QStringLiteral("key derivation below the floor: wrapping again failed"));
        // Read before adopt(), which takes the session over and leaves this pointer empty. The
        // audit record below needs the session for the same reason.
        const SignInResponse response = session->response();
        audit(ctx, *session, AuditType::SignIn);
        account->adopt(std::move(session));
        log(ctx, QStringLiteral("signed in"));
        encodeCallResult<Call<116>>(ctx, out,
                                    SigninResult(SigninResult_Success{.field0 = response}));
    });

    // signUp: the new account, signed in on the same handle.
    calls.add<CallId::apiUserAccountUserSignUp>([](CallContext &ctx, WireWriter &out) {
        // Not const, unlike in the other handlers, so that the texts can be moved into the request
        // instead of being copied.
        auto [account, accountName, password, savePassword, defaultFolderName, archiveFolderName,
              authenticatorFolderName, contactsFolderName] = decodeCallArgs<Call<118>>(ctx);
        AccountCreation::Request request;
        request.accountName = std::move(accountName);
        request.password = std::move(password);
        request.savePassword = savePassword;
        request.defaultFolderName = std::move(defaultFolderName);
        request.archiveFolderName = std::move(archiveFolderName);
        request.authenticatorFolderName = std::move(authenticatorFolderName);
        request.contactsFolderName = std::move(contactsFolderName);
        const AccountStore store = storeOf(ctx.runtime());
        request.deviceInfo = ctx.runtime().application()->deviceDescription();
        account->beginSignIn();
        // No null check is needed: signUp either returns a session or throws after removing what
        // it had created.
        std::unique_ptr<AccountSession> session = AccountCreation::signUp(store, request);
        const SignInResponse response = session->response();
        audit(ctx, *session, AuditType::CreateAccount);
        account->adopt(std::move(session));
        log(ctx, QStringLiteral("account created and signed in"));
        encodeCallResult<Call<118>>(ctx, out, response);
    });

    // signOut: streams end, keys are wiped, the lock is released.
    calls.add<CallId::apiUserAccountUserSignOut>([](CallContext &ctx, WireWriter &) {
        const auto [account] = decodeCallArgs<Call<117>>(ctx);
        // Audited before the change, unlike the other calls, because the record is written through
        // the session that signOut() ends.
        audit(ctx, *account->session(), AuditType::SignOut);
        // False means there was no session to end, and the caller gets that as an error.
        if (!account->signOut())
            throw AccountError::notSignedIn();
        log(ctx, QStringLiteral("signed out"));
    });
}

// Calls that work on an account already signed in. Most follow one pattern: get the session, make
// the change, then audit and log it.
void registerAccountWide(CallRegistry &calls) {
    // changeAccountPassword
    calls.add<CallId::apiUserAccountUserChangeAccountPassword>([](CallContext &ctx, WireWriter &) {
        const auto [account, password] = decodeCallArgs<Call<51>>(ctx);
        // One session serves both the change and its audit record. If changePassword throws, the
        // lines after it are skipped, so a refused change is neither audited nor logged as done.
        const auto session = account->session();
        session->changePassword(password);
        audit(ctx, *session, AuditType::ChangePassword);
        log(ctx, QStringLiteral("account password changed"));
    });

    // passwordOffer: a password change from another device not taken here.
    calls.add<CallId::apiUserAccountUserPasswordOffer>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<143>>(ctx);
        // Stays empty when no offer is waiting, and the empty optional is then the answer. The
        // arrival time travels as ISO 8601 text with milliseconds.
        std::optional<PasswordChangeOffer> answer;
        if (const auto offer = account->session()->passwordOffer())
            answer = PasswordChangeOffer{.deviceId = offer->deviceId,
                                         .arrived = offer->arrived.toString(Qt::ISODateWithMs)};
        encodeCallResult<Call<143>>(ctx, out, answer);
    });

    // takePassword: a wrong password is refused and changes nothing.
    calls.add<CallId::apiUserAccountUserTakePassword>([](CallContext &ctx, WireWriter &) {
        const auto [account, password] = decodeCallArgs<Call<144>>(ctx);
        const auto session = account->session();
        session->takePassword(password);
        // The audit log gets the same type as for a password changed on this device; only the log
        // line below tells the two apart.
        audit(ctx, *session, AuditType::ChangePassword);
        log(ctx, QStringLiteral("account password taken from another device"));
    });

    // changeCipher: the key derivation is absent when it stays.
    calls.add<CallId::apiUserAccountUserChangeCipher>([](CallContext &ctx, WireWriter &) {
        const auto [account, password, cipher, kdf] = decodeCallArgs<Call<52>>(ctx);
        const auto session = account->session();
        // An absent kdf is passed on as it is, so the session decides what staying with the
        // present derivation means.
        session->changeCipher(password, cipher, kdf);
        audit(ctx, *session, AuditType::ChangeCipher);
        log(ctx, QStringLiteral("account cipher changed"));
    });

    // compactAccount
    calls.add<CallId::apiUserAccountUserCompactAccount>([](CallContext &ctx, WireWriter &) {
        const auto [account] = decodeCallArgs<Call<55>>(ctx);
        const auto session = account->session();
        session->compact();
        audit(ctx, *session, AuditType::CompactAccount);
        log(ctx, QStringLiteral("account compacted"));
    });

    // deleteAccount: nothing of it stays signed in.
    calls.add<CallId::apiUserAccountUserDeleteAccount>([](CallContext &ctx, WireWriter &) {
        const auto [account] = decodeCallArgs<Call<58>>(ctx);
        // Goes through the handle and not the session, because the handle has to drop its session
        // too. No audit record follows, as the log it would go into belongs to the deleted
        // account.
        account->deleteAccount();
        log(ctx, QStringLiteral("account deleted"));
    });

    // loadAccountData
    calls.add<CallId::apiUserAccountUserLoadAccountData>([](CallContext &ctx, WireWriter &out) {
        const auto [account] = decodeCallArgs<Call<88>>(ctx);
        encodeCallResult<Call<88>>(ctx, out, account->session()->accountData());
    });

    // renameAccount: no servers to tell yet.
    calls.add<CallId::apiUserAccountUserRenameAccount>([](CallContext &ctx, WireWriter &out) {
        const auto [account, name] = decodeCallArgs<Call<108>>(ctx);
        const auto session = account->session();
        // The new name is stored before the sync starts, so that the sync can carry it. What
        // syncAll returns becomes the answer of the call.
        session->rename(name);
        encodeCallResult<Call<108>>(ctx, out, SyncEngine(*session).syncAll(false));
        audit(ctx, *session, AuditType::RenameAccount);
        log(ctx, QStringLiteral("account renamed"));
    });

    // verify: false is an answer, not a failure.
    calls.add<CallId::apiUserAccountUserVerify>([](CallContext &ctx, WireWriter &out) {
        const auto [account, password] = decodeCallArgs<Call<134>>(ctx);
        encodeCallResult<Call<134>>(ctx, out, account->session()->verify(password));
    });

    // identityFolderSummary: its cipher and key derivation are the account's.
    calls.add<CallId::apiUserAccountUserIdentityFolderSummary>(
        [](CallContext &ctx, WireWriter &out) {
            const auto [account] = decodeCallArgs<Call<74>>(ctx);
            encodeCallResult<Call<74>>(ctx, out, account->session()->identityFolder());
        });
}

} // namespace

// Folders whose header cannot be read do not fail the list. They are left out and reported in a
// single warning with their number: with three folders and one unreadable header, two accounts are
// returned and the count logged is 1.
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
    calls.add<CallId::apiUserAccountUserNew>([](CallContext &ctx, WireWriter &out) {
        decodeCallArgs<Call<99>>(ctx);
        // The new handle shares the runtime's pool and has no session until signIn or signUp gives
        // it one.
        encodeCallResult<Call<99>>(ctx, out, std::make_shared<CoreAccount>(ctx.runtime().pool()));
    });

    // listAccounts: the accounts of this device, from their headers.
    calls.add<CallId::apiUserAccountUserListAccounts>([](CallContext &ctx, WireWriter &out) {
        // Held for the whole handler, so the application passed by reference below stays alive
        // while its folder is read.
        const std::shared_ptr<CoreApplication> application = ctx.runtime().application();
        if (!application)
            throw CallFailure(QStringLiteral("The application has not been opened yet."));
        decodeCallArgs<Call<83>>(ctx);
        encodeCallResult<Call<83>>(ctx, out, accountsOnThisDevice(ctx.runtime(), *application));
    });

    registerSignIn(calls);
    registerAccountWide(calls);
}

} // namespace tvmcore
