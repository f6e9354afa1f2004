// The signed-in user against the real core library, through the bridge, in
// a fresh documents folder: an account signed up, its user built from the
// answer, signed in and signed out again the way the application does it.
#include "ModelTestSupport.h"

#include "ffi/CoreLib.h"
#include "ffi/CoreLibUncaught.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "model/AutoLock.h"
#include "model/preferences/AuthPreferences.h"
#include "model/user/Authenticated.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tvmtest::finish;

namespace {

template <typename T> QCoro::Task<T> awaited(QFuture<T> future) {
    if constexpr (std::is_void_v<T>) {
        co_await future;
    } else {
        T value = co_await future;
        co_return value;
    }
}

} // namespace

class UserCoreTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _documents;
    std::shared_ptr<ApplicationImpl> _application;
    QStringList _uncaught;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_documents.isValid());
        finish(awaited(CoreLib::init()));
        _application = ApplicationImpl::create(_documents.path());
        finish(awaited(_application->bootup(QStringLiteral("{}"))));
        // A stream that fails with nobody to tell would land here.
        CoreLibUncaught::setHandler([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                _uncaught << QString::fromUtf8(e.what());
            }
        });
    }
    void cleanupTestCase() { CoreLibUncaught::setHandler({}); }

    void signUpSignInAndSignOut() {
        const std::shared_ptr<AccountUser> handle = AccountUserImpl::create();
        const SignInResponse response = finish(awaited(
            handle->signUp(QStringLiteral("Core user"), QStringLiteral("correct horse battery"),
                           false, QStringLiteral("Documents"), QStringLiteral("Archive"),
                           QStringLiteral("Authenticator"), QStringLiteral("Contacts"))));

        UserServices services;
        QStringList warnings;
        services.warningLog = [&warnings](const QString &line) { warnings << line; };
        std::unique_ptr<User> made = User::fromResponse(handle, response, services);
        const QPointer<User> user = made.get();
        QCOMPARE(user->label(), QStringLiteral("Core user"));
        QCOMPARE(user->address(), response.account.address);
        QCOMPARE(user->folders().findDefaultSummary().name, QStringLiteral("Documents"));
        QVERIFY(user->folders().archive());
        QVERIFY(user->folders().authenticator());
        QVERIFY(user->folders().contact());
        QCOMPARE(user->currentDevice(), response.currentDevice);

        AuthPreferences &auth = AuthPreferences::instance();
        Authenticated authenticated(auth);
        const QString failure = tvmtest::failureOf(authenticated.login(std::move(made), response));
        if (failure.contains(QStringLiteral("is not built into the core library yet"))) {
            auth.autoLock().stop();
            QSKIP(qPrintable(QStringLiteral("the core library lacks a call of the sign-in: ") +
                             failure));
        }
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(authenticated.user(), user.data());
        QVERIFY(auth.autoLock().isRunning());
        QCOMPARE(user->servers().list(), response.servers);
        QCOMPARE(user->devices().list(), response.devices);
        QCOMPARE(user->documentCount(), response.documentCount);
        QCOMPARE(user->messages().count().current(), response.messageCount);
        QVERIFY(user->messages().systemMessages().messages().isEmpty());

        // Sign-out as the application does it: the core library first, then
        // the user's streams; none of them fails on the way.
        finish(awaited(handle->signOut()));
        finish(authenticated.logout());
        auth.autoLock().stop();
        QVERIFY(authenticated.isNotSignedIn());
        QTRY_VERIFY(!user);
        QVERIFY2(_uncaught.isEmpty(), qPrintable(_uncaught.join('\n')));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

        const std::vector<AccountInfo> accounts = finish(awaited(AccountUserImpl::listAccounts()));
        QCOMPARE(accounts.size(), size_t(1));
        QCOMPARE(accounts.front(), response.account);
    }
};

QTEST_GUILESS_MAIN(UserCoreTest)
#include "tst_user_core.moc"
