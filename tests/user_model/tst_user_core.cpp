// The signed-in user against the real core library, through the bridge, in
// a fresh documents folder: accounts signed up, their users built from the
// answer, signed in and out the way the application does it, and a list
// following a secret created in the core library.
//
// Calls that the core library does not have yet answer "... is not built
// into the core library yet"; a test that needs one skips, naming it.
#include "Awaited.h"
#include "ModelTestSupport.h"
#include "TimeScale.h"

#include "fakes/FakeAppNavigator.h"
#include "ffi/CoreLib.h"
#include "ffi/CoreLibUncaught.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "model/AutoLock.h"
#include "model/preferences/AuthPreferences.h"
#include "model/user/Authenticated.h"
#include "model/user/ListRouteNames.h"
#include "model/user/User.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "TestEntries.h"

namespace tst_user_core {

namespace {

using tvmtest::awaited;

bool notBuilt(const QString &failure) {
    return failure.contains(QStringLiteral("is not built into the core library yet"));
}

QStringList labelsOf(const QList<MemoryDocumentPtr> &rows) {
    QStringList labels;
    for (const MemoryDocumentPtr &row : rows)
        labels << row->document().meta.label;
    return labels;
}

} // namespace

// Runs a task to its end into `target`: skips the test when the core library
// lacks a call, fails it on any other failure.
#define CORE_RUN(target, task)                                                                     \
    do {                                                                                           \
        const auto probe = tvmtest::probe(task);                                                   \
        QTRY_VERIFY_WITH_TIMEOUT(probe->done, tvmtest::scaledMs(20000));                           \
        if (notBuilt(probe->error))                                                                \
            skip(probe->error);                                                                    \
        if (_skipped)                                                                              \
            return;                                                                                \
        QVERIFY2(!probe->failed(), qPrintable(probe->error));                                      \
        target = std::move(*probe->value);                                                         \
    } while (false)

class UserCoreTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _documents;
    std::shared_ptr<ApplicationImpl> _application;
    QStringList _uncaught;
    QStringList _warnings;
    FakeAppNavigator _navigator;
    std::unique_ptr<Authenticated> _authenticated;
    std::shared_ptr<AccountUser> _handle;
    bool _skipped = false;

    // Marks the test skipped; the caller returns at once. What fails on the
    // way to the missing call (its stream's error) is not this test's fault.
    void skip(const QString &reason) {
        _skipped = true;
        QTest::qSkip(qPrintable(reason), __FILE__, __LINE__);
    }

    // A new account signed up in the core library and its user, not yet
    // signed in.
    std::unique_ptr<User> signUp(const QString &name, SignInResponse &response) {
        _handle = AccountUserImpl::create();
        response = tvmtest::finish(
            awaited(_handle->signUp(name, QStringLiteral("correct horse battery"), false,
                                    QStringLiteral("Documents"), QStringLiteral("Archive"),
                                    QStringLiteral("Authenticator"), QStringLiteral("Contacts"))));
        UserServices services;
        services.navigator = &_navigator;
        services.warningLog = [this](const QString &line) { _warnings << line; };
        return User::fromResponse(_handle, response, services);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_documents.isValid());
        tvmtest::finish(awaited(CoreLib::init()));
        _application = ApplicationImpl::create(_documents.path());
        tvmtest::finish(awaited(_application->bootup(QStringLiteral("{}"))));
        // A stream that fails with nobody to tell would land here.
        CoreLibUncaught::setHandler([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                _uncaught << QString::fromUtf8(e.what());
            }
        });
        RouteMatch allSecrets;
        allSecrets.name = list_routes::allSecrets;
        _navigator.routes.insert(QStringLiteral("/all-secrets"), allSecrets);
    }
    void init() {
        _skipped = false;
        _uncaught.clear();
        _warnings.clear();
        _authenticated = std::make_unique<Authenticated>(AuthPreferences::instance());
    }
    // Signs out as the application does: the core library first, then the
    // user's streams. Nothing failed unseen on the way.
    void cleanup() {
        if (_handle)
            tvmtest::finish(awaited(_handle->signOut()));
        _handle.reset();
        tvmtest::finish(_authenticated->logout());
        AuthPreferences::instance().autoLock().stop();
        if (_skipped)
            return;
        QVERIFY2(_uncaught.isEmpty(), qPrintable(_uncaught.join('\n')));
        QVERIFY2(_warnings.isEmpty(), qPrintable(_warnings.join('\n')));
    }
    void cleanupTestCase() { CoreLibUncaught::setHandler({}); }

    void signUpSignInAndSignOut() {
        SignInResponse response;
        std::unique_ptr<User> made = signUp(QStringLiteral("Core user"), response);
        const QPointer<User> user = made.get();
        QCOMPARE(user->label(), QStringLiteral("Core user"));
        QCOMPARE(user->address(), response.account.address);
        QCOMPARE(user->folders().findDefaultSummary().name, QStringLiteral("Documents"));
        QVERIFY(user->folders().archive());
        QVERIFY(user->folders().authenticator());
        QVERIFY(user->folders().contact());
        QCOMPARE(user->currentDevice(), response.currentDevice);

        std::monostate signedIn;
        CORE_RUN(signedIn, _authenticated->login(std::move(made), response));
        QCOMPARE(_authenticated->user(), user.data());
        QVERIFY(AuthPreferences::instance().autoLock().isRunning());
        QCOMPARE(user->servers().list(), response.servers);
        QCOMPARE(user->devices().list(), response.devices);
        QCOMPARE(user->documentCount(), response.documentCount);
        QCOMPARE(user->messages().count().current(), response.messageCount);
        QVERIFY(user->messages().systemMessages().messages().isEmpty());

        tvmtest::finish(awaited(_handle->signOut()));
        _handle.reset();
        tvmtest::finish(_authenticated->logout());
        QVERIFY(_authenticated->isNotSignedIn());
        QTRY_VERIFY(!user);

        const std::vector<AccountInfo> accounts =
            tvmtest::finish(awaited(AccountUserImpl::listAccounts()));
        QVERIFY(std::ranges::find(accounts, response.account) != accounts.end());
    }

    void theShownListFollowsASecretCreatedInTheCore() {
        SignInResponse response;
        std::unique_ptr<User> made = signUp(QStringLiteral("Lists user"), response);
        User &user = *made;
        std::monostate signedIn;
        CORE_RUN(signedIn, _authenticated->login(std::move(made), response));

        AllSecretsList &all = user.documents().allSecrets();
        ResultSet::Rows rows;
        CORE_RUN(rows, all.queryView(user));
        QVERIFY(rows.isEmpty());

        SecretMeta meta;
        meta.kind = SecretType::note;
        meta.label = QStringLiteral("Door code");
        meta.lastUpdated = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        meta.tags = {QStringLiteral("home")};
        const Summary folder = user.folders().findDefaultSummary();
        CoreStream<FileProgressEvent> progress =
            user.account().createSecret(folder, meta, Secret_Note{QStringLiteral("1234"), {}});
        std::optional<QUuid> created;
        QString failure;
        const Subscription subscription = progress.listen(
            [&created](const FileProgressEvent &event) {
                if (const auto *done = event.as<FileProgressEvent_Done>())
                    created = done->secretId;
            },
            [&failure](std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception &e) {
                    failure = QString::fromUtf8(e.what());
                }
            });
        QTRY_VERIFY_WITH_TIMEOUT(created || !failure.isEmpty(), tvmtest::scaledMs(20000));
        if (notBuilt(failure))
            return skip(failure);
        QVERIFY2(created, qPrintable(failure));

        std::monostate shown;
        CORE_RUN(shown, user.documents().onCreateSecret(user, QStringLiteral("/all-secrets"),
                                                        SecretCreateEvent{folder.id, *created}));
        QCOMPARE(labelsOf(all.list()), QStringList{"Door code"});
        QCOMPARE(all.list().front()->document().secretId, *created);

        std::monostate counted;
        CORE_RUN(counted, user.loadDocumentCount());
        QCOMPARE(user.tagNames(), QStringList{"home"});
        ResultSet::Rows found;
        CORE_RUN(found,
                 user.documents().querySearchIndex(user, QStringLiteral("door"), QueryFilter{}));
        QCOMPARE(labelsOf(found), QStringList{"Door code"});
    }
};

TVM_TEST_GUILESS_MAIN(UserCoreTest)

} // namespace tst_user_core
#include "tst_user_core.moc"
