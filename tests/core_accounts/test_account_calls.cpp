// The account calls through the dispatcher, as the application makes them,
// and what the log shows of them.
#include "AccountTestSupport.h"

#include "HostMailbox.h"
#include "RuntimeCalls.h"
#include "account/CoreAccount.h"
#include "app/CoreApplication.h"
#include "dispatch/Dispatcher.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/SigninResult.h"
#include "handles/HandleRegistry.h"
#include "runtime/CoreRuntime.h"

#include <cstring>

namespace accounttest::test_account_calls {
namespace {

using Message = HostMailbox::Message;

class AccountCalls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        runtime.host().setPost(&HostMailbox::post);
        application = CoreApplication::open(documents.path());
        ASSERT_TRUE(runtime.log().open(application->logDirectory()));
        application->setDeviceDescription(QStringLiteral(R"({"computerName":"desk"})"));
        runtime.setApplication(application);
    }
    void TearDown() override { runtime.shutdown(); }

    void *newAccount() {
        return runtime.handles().adopt(std::make_shared<CoreAccount>(runtime.pool()));
    }

    // The application's side of a call: the handle (with its extra
    // reference) first, then the arguments.
    Message call(int32_t id, void *handle, const std::function<void(WireWriter &)> &args = {}) {
        const auto reply = box.next(runtimecalls::dispatch(runtime, box, id, handle, args));
        EXPECT_TRUE(reply);
        return reply.value_or(Message{});
    }

    template <typename T> static T result(const Message &reply) {
        EXPECT_EQ(reply.action, 0) << reply.text().toStdString();
        WireReader reader(reply.payload);
        return tvm::wire::read<T>(reader);
    }

    Message signUp(void *handle) {
        return call(118, handle, [](WireWriter &w) {
            runtimecalls::writeSignUp(w, QStringLiteral("Ada"), kPassword);
        });
    }

    Message signIn(void *handle, const QString &address, const QString &password) {
        return call(116, handle, [&](WireWriter &w) {
            w.writeText(address);
            w.writeText(password);
        });
    }

    std::vector<AccountInfo> accounts() {
        return result<std::vector<AccountInfo>>(call(83, nullptr));
    }

    QTemporaryDir documents;
    CoreRuntime runtime;
    std::shared_ptr<CoreApplication> application;
    HostMailbox &box = HostMailbox::instance();
};

TEST_F(AccountCalls, SignUpSignInAndSignOutOnTheirHandles) {
    void *first = newAccount();
    const auto created = result<SignInResponse>(signUp(first));
    const QString address = created.account.address;
    EXPECT_EQ(created.folders.size(), 4u);
    EXPECT_EQ(created.currentDevice.deviceInfo, application->deviceDescription());
    EXPECT_EQ(accounts(), std::vector<AccountInfo>{created.account});

    // Open here: a second handle is told so, and signs nothing in.
    void *second = newAccount();
    EXPECT_TRUE(result<SigninResult>(signIn(second, address, kPassword)).is<SigninResult_Locked>());
    EXPECT_EQ(call(117, second).text(), QStringLiteral("The account is not signed in."));

    EXPECT_EQ(call(117, first).action, 0);
    EXPECT_EQ(call(88, first).text(), QStringLiteral("The account is not signed in."));

    void *third = newAccount();
    const Message wrong = signIn(third, address, QStringLiteral("guess"));
    EXPECT_EQ(wrong.action, 1);
    EXPECT_EQ(wrong.text(), QStringLiteral("The password is not correct."));
    EXPECT_EQ(signIn(third, address, kPassword).text(),
              QStringLiteral("This account handle has already been used to sign in."));

    void *fourth = newAccount();
    const auto signedIn = result<SigninResult>(signIn(fourth, address, kPassword));
    ASSERT_TRUE(signedIn.is<SigninResult_Success>());
    EXPECT_EQ(signedIn.as<SigninResult_Success>()->field0.folders, created.folders);

    // Releasing the handle signs out: the account opens again.
    runtime.handles().release(fourth, HandleType::AccountUser);
    void *fifth = newAccount();
    EXPECT_TRUE(result<SigninResult>(signIn(fifth, address, kPassword)).is<SigninResult_Success>());
}

TEST_F(AccountCalls, AccountWideCallsOfASignedInAccount) {
    void *handle = newAccount();
    const QString address = result<SignInResponse>(signUp(handle)).account.address;

    EXPECT_TRUE(result<bool>(call(134, handle, [](WireWriter &w) { w.writeText(kPassword); })));
    EXPECT_FALSE(result<bool>(call(134, handle, [](WireWriter &w) { w.writeText("guess"); })));
    const auto data = result<AccountData>(call(88, handle));
    EXPECT_EQ(data.account.address, address);
    EXPECT_FALSE(data.publicKey.isEmpty());
    EXPECT_FALSE(data.deviceId.isEmpty());

    EXPECT_TRUE(result<SyncResult>(call(108, handle, [](WireWriter &w) {
                    w.writeText("Lovelace");
                })).remotes.empty());
    EXPECT_EQ(accounts().at(0).name, QStringLiteral("Lovelace"));

    const QString changed = QStringLiteral("the second password");
    EXPECT_EQ(call(51, handle, [&](WireWriter &w) { w.writeText(changed); }).action, 0);
    EXPECT_EQ(call(52, handle,
                   [&](WireWriter &w) {
                       w.writeText(changed);
                       tvm::wire::write(w, Cipher::xChaCha20Poly1305);
                       tvm::wire::write(w, std::optional(KeyDerivation::balloonHash));
                   })
                  .action,
              0);
    const auto identity = result<Summary>(call(74, handle));
    EXPECT_EQ(identity.kdf, KeyDerivation::balloonHash);
    EXPECT_EQ(call(55, handle).action, 0);

    EXPECT_EQ(call(58, handle).action, 0);
    EXPECT_TRUE(accounts().empty());
    EXPECT_EQ(call(88, handle).text(), QStringLiteral("The account is not signed in."));
}

TEST_F(AccountCalls, NeitherTheLogNorStderrCarryPasswordsOrNames) {
    ::testing::internal::CaptureStderr();
    void *handle = newAccount();
    const QString address = result<SignInResponse>(signUp(handle)).account.address;
    call(134, handle, [](WireWriter &w) { w.writeText("a wrong guess"); });
    call(51, handle, [](WireWriter &w) { w.writeText("the second password"); });
    call(117, handle);
    signIn(newAccount(), address, QStringLiteral("a wrong guess"));
    signIn(newAccount(), address, QStringLiteral("the second password"));
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    QByteArray logged;
    for (const QString &path : filesBelow(application->logDirectory()))
        logged += readAll(path);
    EXPECT_TRUE(logged.contains("signed in")) << "the log is written";
    for (const QByteArray &secret :
         {kPassword.toUtf8(), QByteArray("a wrong guess"), QByteArray("the second password"),
          QByteArray("Documents"), QByteArray("Authenticator")}) {
        EXPECT_FALSE(logged.contains(secret)) << secret.data();
        EXPECT_EQ(stderrText.find(secret.toStdString()), std::string::npos) << secret.data();
    }
}

} // namespace
} // namespace accounttest::test_account_calls
