// The application model: its small parts, sign-up, sign-in and sign-out
// against the real core library, and sign-out's behaviour when the core
// library fails or keeps the closing window waiting.
#include "AppModelFixture.h"

#include "ffi/CoreLib.h"
#include "ffi/CoreLibError.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AutoLock.h"
#include "model/GuardFfiCall.h"
#include "model/SetOnceError.h"
#include "model/preferences/PreferenceKeys.h"

#include "fakes/FakeBannerPresenter.h"
#include "fakes/FakeCoreApplication.h"

#include <QCoro/QCoroFuture>
#include <QSignalSpy>
#include <QTest>

#include "TestEntries.h"

namespace tst_app_model {

using tvmtest::AppModelFixture;
using tvmtest::finish;
using tvmtest::initialiseBridge;

namespace {

// Sign-up and sign-in against the core library share this text, so signInOutAndLocked() can open
// the account it created.
const QString password = QStringLiteral("correct horse battery staple");

QCoro::Task<int> answer(int value) {
    co_return value;
}

// The co_return is never reached, but it makes this function a coroutine. Without it the exception
// would leave at the call, and not through the task when that is awaited. The message is taken by
// value so that it lives in the coroutine's frame.
QCoro::Task<int> failWith(QString message) {
    throw CoreLibError(message);
    co_return 0;
}

QCoro::Task<void> succeed() {
    co_return;
}

// Gives the text of the exception that run throws, or an empty string if it throws none. An
// exception without a text would look like success, and one not derived from std::exception passes
// through.
QString failureOf(const std::function<void()> &run) {
    try {
        run();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

// Each test builds its own AppModelFixture, so accounts, journal and navigator start fresh. Those
// with Store::memory replace the account by a fake that can fail or hang on demand; the others
// sign up in the real core library.
class AppModelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;

private slots:
    void initTestCase() {
        // The folder names expected after a sign-up are the English ones, so the catalogue has to
        // be in place before any test.
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        // The bridge to the core library is started once for all tests, before the first of them
        // can call into it.
        finish(initialiseBridge());
    }

    // ----- the small parts -----

    void historyKeepsTheNewestFive() {
        NavigationHistory history;
        FakeAppNavigator navigator;
        history.add(QStringLiteral("/a"));
        // With a single entry there is nothing to go back to, so the fallback is visited.
        history.back(navigator, QStringLiteral("/fallback"));
        QCOMPARE(navigator.visited.last(), QStringLiteral("/fallback"));

        for (const char *uri : {"/b", "/c", "/d", "/e", "/f"})
            history.add(QString::fromLatin1(uri));
        QCOMPARE(history.entries(), (QStringList{"/b", "/c", "/d", "/e", "/f"}));
        // The newest entry, /f, is the current place, so going back leads to the one before it,
        // /e.
        history.back(navigator, QStringLiteral("/fallback"));
        QCOMPARE(navigator.visited.last(), QStringLiteral("/e"));
        history.clear();
        QVERIFY(history.entries().isEmpty());
    }

    void accountListResolvesAndRenames() {
        AccountNotifier accounts;
        QSignalSpy changed(&accounts, &Notifier::changed);
        // The second account has "Alice" as its address, which is also the name of the two others.
        // This sets up the clash that is resolved below.
        accounts.setList({{"0xa", "Alice"}, {"Alice", "Bob"}, {"0xc", "Alice"}});
        // setList() replaces the list silently; only adding and removing an account notify in this
        // test.
        QCOMPARE(changed.size(), 0);
        QVERIFY(!accounts.isSingle());

        // An exact address wins over a name; among names the first entry wins.
        QCOMPARE(accounts.resolveAccount("Alice")->name, QStringLiteral("Bob"));
        AccountNotifier byName;
        byName.setList({{"0xa", "Alice"}, {"0xb", "Bob"}, {"0xc", "Alice"}});
        QCOMPARE(byName.resolveAccount("Alice")->address, QStringLiteral("0xa"));
        QCOMPARE(accounts.resolveAccount("0xa")->name, QStringLiteral("Alice"));
        QCOMPARE(accounts.resolveAccount("0xc")->address, QStringLiteral("0xc"));
        // Names are matched with their case, so "alice" finds nothing and the result is empty.
        QVERIFY(!accounts.resolveAccount("alice"));

        accounts.renameAccount("0xc", "Carol");
        QCOMPARE(accounts.list().at(2).name, QStringLiteral("Carol"));
        // A rename changes the entry in place and doesn't notify, so whoever shows names can't
        // rely on this signal for it.
        QCOMPARE(changed.size(), 0);

        // Removing an address that isn't in the list changes nothing and so must not notify.
        accounts.removeAccount("0xnobody");
        QCOMPARE(changed.size(), 0);
        // "Alice" is taken as an address here, so this removes Bob's entry and leaves the account
        // at 0xa. With 0xc gone as well, that one is the only account left.
        accounts.removeAccount("Alice");
        accounts.removeAccount("0xc");
        QCOMPARE(changed.size(), 2);
        QVERIFY(accounts.isSingle());
        accounts.addAccount({"0xd", "Dan"});
        QCOMPARE(changed.size(), 3);
        QCOMPARE(accounts.list().last().name, QStringLiteral("Dan"));
    }

    void passwordAmountKeepsTheMinimum_data() {
        QTest::addColumn<GeneratorType>("type");
        QTest::addColumn<quint64>("amount");
        QTest::addColumn<quint64>("stored");
        // The minimum depends on the type: 6 for diceware and 8 for the character types in this
        // table. Smaller amounts are raised to it and larger ones kept, so 5 becomes 6 here.
        QTest::newRow("diceware below six") << GeneratorType::diceware << quint64(5) << quint64(6);
        QTest::newRow("diceware at six") << GeneratorType::diceware << quint64(6) << quint64(6);
        QTest::newRow("characters below eight")
            << GeneratorType::lettersNumbers << quint64(7) << quint64(8);
        QTest::newRow("numbers below eight") << GeneratorType::numbers << quint64(0) << quint64(8);
        QTest::newRow("above the minimum")
            << GeneratorType::lettersNumbers << quint64(20) << quint64(20);
    }

    void passwordAmountKeepsTheMinimum() {
        QFETCH(GeneratorType, type);
        QFETCH(quint64, amount);
        QFETCH(quint64, stored);
        PasswordAssistantState state;
        QCOMPARE(state.amount(), quint64(16));
        // The type is set before the amount because it decides the minimum that setAmount()
        // applies.
        state.setGeneratorType(type);
        state.setAmount(amount);
        QCOMPARE(state.amount(), stored);
    }

    void guardShowsFailuresInTheBanner() {
        FakeBannerPresenter banner;
        QCOMPARE(finish(guardFfiCall([] { return answer(7); }, banner)), std::optional<int>(7));
        // A task without a result reports true on success, so the caller can tell it from the
        // empty optional of a failure.
        QCOMPARE(finish(guardFfiCall([] { return succeed(); }, banner)), std::optional<bool>(true));
        QVERIFY(banner.errors.isEmpty());
        // The exception is caught by the guard: the caller gets an empty optional, and the text
        // goes to the banner once.
        QCOMPARE(finish(guardFfiCall([] { return failWith("The disk is full."); }, banner)),
                 std::optional<int>());
        QCOMPARE(banner.errors, QStringList{"The disk is full."});
    }

    void newAccountStepsAndThePasswordsLife() {
        AppModelFixture f(AppModelFixture::Store::memory);
        NewAccountState &state = f.model->newAccount();
        state.transition(NewAccountAcceptedResponsibility{}, f.navigator);
        state.transition(NewAccountName{"Alice"}, f.navigator);
        state.transition(NewAccountPassword{password}, f.navigator);
        // Each step leads to the page of the next one: accepting to the name, the name to the
        // password, and the password to its confirmation.
        QCOMPARE(f.navigator.visited,
                 (QStringList{"/accounts/new/account-name", "/accounts/new/account-password",
                              "/accounts/new/confirm-password"}));
        QVERIFY(state.acceptedResponsibility());
        QCOMPARE(state.accountName(), std::optional<QString>("Alice"));

        // Moving about inside the flow keeps the password; leaving drops it.
        f.model->history().add(QStringLiteral("/accounts/new/account-password"));
        QCOMPARE(state.password(), std::optional<QString>(password));
        // This address begins with the same letters as the flow's but isn't below /accounts/new/,
        // so it counts as leaving. Comparing the bare prefix would keep the password too long.
        f.model->history().add(QStringLiteral("/accounts/new-ish"));
        QVERIFY(!state.password());
        QCOMPARE(state.accountName(), std::optional<QString>("Alice"));

        // A sign-up that fails keeps it, so that the last step can be tried again.
        state.transition(NewAccountPassword{password}, f.navigator);
        auto failing = std::make_shared<FakeAccountUser>();
        failing->fail("signUp", CoreLibError("The account could not be created."));
        // The model gets its account object from this function, so it must be replaced before
        // signUp() is called.
        f.createAccountUser = [failing] { return failing; };
        QCOMPARE(failureOf([&] { finish(f.model->signUp("Alice", password, false)); }),
                 QStringLiteral("The account could not be created."));
        QCOMPARE(state.password(), std::optional<QString>(password));
        // The failed sign-up must leave no trace: no entry in the account list and nobody signed
        // in.
        QVERIFY(f.model->accounts().isEmpty());
        QVERIFY(!f.model->isSignedIn());

        state.reset();
        QVERIFY(!state.acceptedResponsibility());
        QVERIFY(!state.accountName());
    }

    // ----- sign-out on its own -----

    void signOutWithoutUserStillLogsOut() {
        AppModelFixture f(AppModelFixture::Store::memory);
        int created = 0;
        // Counts how often the model asks for an account object. Signing out with nobody signed in
        // must not create one.
        f.createAccountUser = [&created] {
            ++created;
            return std::make_shared<FakeAccountUser>();
        };
        const auto bucket = f.model->accountPageBucket();
        const auto drawer = f.model->drawerPageBucket();
        finish(f.model->signOut());
        QCOMPARE(created, 0);
        // The rest of the sign-out still runs, in this order: the session is logged out first,
        // then the theme goes back to the default.
        QCOMPARE(*f.journal, (QStringList{"signed out", "theme default"}));
        QCOMPARE(f.navigator.visited, QStringList{"/?signout=1"});
        // Sign-out replaces both page buckets, so what the pages kept there for one account isn't
        // found by the next.
        QVERIFY(f.model->accountPageBucket() != bucket);
        QVERIFY(f.model->drawerPageBucket() != drawer);
    }

    void signOutWhenTheCoreFails() {
        AppModelFixture f(AppModelFixture::Store::memory);
        const auto account = f.signInFake({"0xa", "Alice"});
        // The core library's sign-out will throw. The model has to finish its own part all the
        // same: drop the user, go to the given route and show the error as a toast.
        account->fail("signOut", CoreLibError("The account is busy."));

        finish(f.model->signOut(true, QStringLiteral("/accounts/new/create")));
        // One call only: the failed sign-out isn't tried again.
        QCOMPARE(account->callsTo("signOut").size(), size_t(1));
        QVERIFY(!f.model->isSignedIn());
        QCOMPARE(f.navigator.visited, QStringList{"/accounts/new/create"});
        QCOMPARE(f.toast.errors, QStringList{"The account is busy."});
    }

    void closingSignOutDoesNotWaitForever() {
        // The last argument limits the wait for the core library's sign-out to 50 ms, so the test
        // needn't wait for the usual time.
        AppModelFixture f(AppModelFixture::Store::memory, {}, std::chrono::milliseconds(50));
        const auto account = f.signInFake({"0xa", "Alice"});
        // The sign-out call stays open until held->finish(), as if the core library didn't answer.
        const auto held = account->hold<void>("signOut");

        // The 5000 is the test's own limit. The model has to give up after its 50 ms, far earlier,
        // and a model that waited for the held call would fail here.
        finish(f.model->signOut(false), 5000);
        QVERIFY(!f.model->isSignedIn());
        QVERIFY(f.navigator.visited.isEmpty());
        // Giving up the wait isn't reported as an error, unlike a sign-out that throws.
        QVERIFY(f.toast.errors.isEmpty());
        // Lets the held call complete while the fixture still exists.
        held->finish();
    }

    void inactivityLockSignsOut() {
        AppModelFixture f(AppModelFixture::Store::memory);
        const auto account = f.signInFake({"0xa", "Alice"});
        QVERIFY(f.authPreferences.autoLock().isRunning());
        // The expiry is called directly, so the test doesn't have to sit out a real timeout.
        finish(f.model->onAutoLockExpired());
        // The sign-out stops the countdown, so it can't expire again with nobody signed in.
        QVERIFY(!f.authPreferences.autoLock().isRunning());
        QVERIFY(!f.model->isSignedIn());
        QCOMPARE(account->callsTo("signOut").size(), size_t(1));
        QCOMPARE(f.navigator.visited, QStringList{"/?signout=1"});
    }

    // Sign-in counts the stored timeout, whatever the session before chose.
    void signInCountsTheStoredTimeout_data() {
        QTest::addColumn<qint64>("before");    // the stored timeout of the first session
        QTest::addColumn<qint64>("stored");    // -1: none stored for the second
        QTest::addColumn<qint64>("countdown"); // minutes; 0: not running
        // Without a stored value the timeout is 30 minutes. The first session has 0, meaning
        // never, so a model that kept the old choice would show 0 here and fail.
        QTest::newRow("never set") << qint64(0) << qint64(-1) << qint64(30);
        // The reverse case: the first session counts 5 minutes, and the stored 0 has to stop the
        // countdown for the second.
        QTest::newRow("Never") << qint64(5) << qint64(0) << qint64(0);
        QTest::newRow("after Never") << qint64(0) << qint64(5) << qint64(5);
    }
    void signInCountsTheStoredTimeout() {
        QFETCH(qint64, before);
        QFETCH(qint64, stored);
        QFETCH(qint64, countdown);
        AppModelFixture f(AppModelFixture::Store::memory);
        const QString address = QStringLiteral("0xa");
        // The value is stored before the sign-in because that is when it is read. It goes in as a
        // number of minutes under the account's address.
        f.memoryStore.put(address, PreferenceKeys::autoLockTimeout(),
                          Preference(Preference_Number{double(before)}));
        f.signInFake({address, "Alice"});
        // The same lock serves both sessions, which is why a setting could be carried over from
        // one to the other.
        AutoLock &lock = f.authPreferences.autoLock();
        QCOMPARE(lock.isRunning(), before > 0);
        finish(f.model->signOut(false));
        // -1 is no timeout but the mark for "none stored": the entry is removed, where 0 would be
        // stored as a choice.
        if (stored < 0)
            finish(f.memoryPreferences.remove(address, PreferenceKeys::autoLockTimeout()));
        else
            f.memoryStore.put(address, PreferenceKeys::autoLockTimeout(),
                              Preference(Preference_Number{double(stored)}));
        f.signInFake({address, "Alice"});
        QCOMPARE(lock.isRunning(), countdown > 0);
        // Minutes are converted for the comparison: 30 gives 1,800,000 ms, and 0 stands for no
        // countdown.
        QCOMPARE(lock.countdown(), std::chrono::milliseconds(std::chrono::minutes(countdown)));
    }

    void renamesReachTheAccountList() {
        AppModelFixture f(AppModelFixture::Store::memory);
        // Alice comes second, so the check at index 1 shows that the entry is found by its address
        // and not by its position.
        f.model->accounts().setList({{"0xb", "Bob"}, {"0xa", "Alice"}});
        QSignalSpy changed(&f.model->accounts(), &Notifier::changed);
        f.signInFake({"0xa", "Alice"});
        f.model->user()->userName().rename("Alice at work");
        QCOMPARE(f.model->accounts().list().at(1).name, QStringLiteral("Alice at work"));
        QCOMPARE(f.model->signedInAccount()->name, QStringLiteral("Alice at work"));
        // As in accountListResolvesAndRenames(), a new name doesn't count as a change of the list.
        QCOMPARE(changed.size(), 0);
    }

    // ----- against fake services -----

    void runsOnFakeServicesAlone() {
        AppModelFixture f(AppModelFixture::Store::memory);
        auto app = std::make_shared<FakeCoreApplication>();
        // The application lists two accounts and listAccounts below only one, so the sizes tell
        // which source the model used.
        app->accounts = {{"0xa", "Alice"}, {"0xb", "Bob"}};
        QStringList opened;
        // The fake is returned in place of the core library's application, and the folder asked
        // for is noted. prepare() must open the documents folder exactly once.
        f.openApplication = [app, &opened](const QString &documents) {
            opened.append(documents);
            return app;
        };
        int listed = 0;
        f.listAccounts = [&listed] {
            ++listed;
            return FakeCoreApplication::ready(std::vector<AccountInfo>{{"0xb", "Bob"}});
        };

        finish(f.model->prepare());
        QCOMPARE(opened, QStringList{f.folder.filePath(QStringLiteral("documents"))});
        QCOMPARE(app->bootedWith, QStringList{f.device.deviceInfoJson()});
        // The model must hand out the very object that was opened. The cast only brings both
        // pointers to the same type for the comparison.
        QCOMPARE(f.model->app().get(), static_cast<CoreApplication *>(app.get()));
        QCOMPARE(f.model->accounts().list().size(), qsizetype(2));
        QVERIFY(f.globalPreferences.language().systemLocale());

        const auto account = f.signInFake({"0xa", "Alice"});
        QCOMPARE(account->callsTo("signIn").size(), size_t(1));
        QVERIFY(f.model->isSignedIn());
        finish(f.model->reloadAccounts());
        // The count is 1 after prepare(), a sign-in and a reload, so only the reload asks this
        // function.
        QCOMPARE(listed, 1);
        // The reload replaces the whole list and doesn't merge: Alice disappears from it although
        // she is signed in.
        QCOMPARE(f.model->accounts().list().size(), qsizetype(1));
        QCOMPARE(f.model->accounts().list().first().name, QStringLiteral("Bob"));
        finish(f.model->signOut());
        QCOMPARE(account->callsTo("signOut").size(), size_t(1));
        QCOMPARE(*f.journal,
                 (QStringList{"signed in", "theme system", "signed out", "theme default"}));
    }

    // ----- against the core library -----

    void prepareListsTheAccountsOfThisDevice() {
        AppModelFixture first;
        // The application is set once, by prepare(). Asking for it earlier throws and doesn't give
        // a null pointer.
        QVERIFY_THROWS_EXCEPTION(SetOnceError, first.model->app());
        finish(first.model->prepare());
        QVERIFY(first.model->accounts().isEmpty());
        QVERIFY(first.model->app());
        const QString documents = first.folder.filePath(QStringLiteral("documents"));
        const QString alice = finish(first.model->signUp("Alice", password, false)).account.address;
        finish(first.model->signOut());
        const QString bob = finish(first.model->signUp("Bob", password, false)).account.address;
        finish(first.model->signOut());

        // Both open the documents folder of the first fixture, so they should find the accounts
        // created there, as a later start on the same device would.
        AppModelFixture second(AppModelFixture::Store::core, documents);
        AppModelFixture third(AppModelFixture::Store::core, documents);
        // False before prepare() and true after it, which shows that the preference is read there
        // and not on construction.
        QVERIFY(!second.globalPreferences.language().systemLocale());
        finish(second.model->prepare());
        QStringList addresses;
        for (const AccountInfo &account : second.model->accounts().list())
            addresses << account.address;
        // The order in which the accounts are listed isn't part of the test, so both lists are
        // sorted.
        addresses.sort();
        QStringList expected{alice, bob};
        expected.sort();
        QCOMPARE(addresses, expected);
        // The language preference was read.
        QVERIFY(second.globalPreferences.language().systemLocale());

        // Links that arrived before prepare reach the model through it.
        QVERIFY(third.navigator.visited.isEmpty());
        // Nobody listens to the links yet, so this one is kept until prepare() connects the model.
        third.links.deliver(QStringLiteral("tvm:///accounts/new/create"));
        // The navigator must know the route before prepare(), since the link may be followed
        // during it.
        third.navigator.routes.insert(
            "/accounts/new/create", RouteMatch{"create", QUrl("/accounts/new/create"), {}, false});
        finish(third.model->prepare());
        QTRY_COMPARE(third.navigator.visited, QStringList{"/accounts/new/create"});
    }

    void signUpKeepsThePasswordOnlyWhenAsked_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("deviceCanVerify");
        QTest::addColumn<bool>("kept");
        QTest::newRow("asked, device can verify") << true << true << true;
        QTest::newRow("not asked") << false << true << false;
        // Wanting to save isn't enough: a password is kept only if the device can verify its user.
        QTest::newRow("asked, device cannot verify") << true << false << false;
    }

    void signUpKeepsThePasswordOnlyWhenAsked() {
        QFETCH(bool, save);
        QFETCH(bool, deviceCanVerify);
        QFETCH(bool, kept);
        AppModelFixture f;
        f.localAuthentication.supported = deviceCanVerify;
        finish(f.model->prepare());
        // Attached after prepare(), so it counts only what the sign-up does: one new account, one
        // signal.
        QSignalSpy listChanged(&f.model->accounts(), &Notifier::changed);

        const SignInResponse response = finish(f.model->signUp("Alice", password, save));
        const QString address = response.account.address;
        QCOMPARE(response.account.name, QStringLiteral("Alice"));
        QCOMPARE(f.model->accounts().list(), QList<AccountInfo>{response.account});
        QCOMPARE(listChanged.size(), 1);
        QVERIFY(f.model->isSignedIn());
        QCOMPARE(f.model->user()->address(), address);
        // Four folders named in the interface language.
        QStringList folders;
        for (const Summary &folder : response.folders)
            folders << folder.name;
        folders.sort();
        QCOMPARE(folders, (QStringList{"Archive", "Authenticator", "Contacts", "Documents"}));

        // The login steps in order; a new account has no servers to sync.
        QCOMPARE(*f.journal, (QStringList{"signed in", "theme system"}));
        QCOMPARE(f.storage.entries.contains(address), kept);
        if (kept)
            QCOMPARE(f.storage.entries.value(address), password);
        // The preference follows what was really stored and not what was asked for. In the last
        // row it stays off, so no device sign-in is offered without a password behind it.
        QCOMPARE(finish(f.authPreferences.authentication().getDeviceSigninEnabled(address)), kept);
    }

    void signInOutAndLocked() {
        AppModelFixture f;
        finish(f.model->prepare());
        const QString address = finish(f.model->signUp("Alice", password, false)).account.address;
        f.journal->clear();

        finish(f.model->signOut());
        QCOMPARE(*f.journal, (QStringList{"signed out", "theme default"}));
        QVERIFY(!f.model->isSignedIn());
        QCOMPARE(f.navigator.visited.last(), QStringLiteral("/?signout=1"));

        // A wrong password is the core library's failure and changes nothing else.
        QVERIFY(!failureOf([&] { finish(f.model->signIn(address, "wrong", false)); }).isEmpty());
        QVERIFY(!f.model->isSignedIn());

        // The update channel is read at every sign-in.
        QVERIFY(finish(AccountPreferences::instance().setString(
            address, PreferenceKeys::softwareUpdateChannel(), "stable")));
        // The channel was stored after the sign-out, so the model can't know it yet; the next
        // sign-in has to read it.
        QVERIFY(!f.model->softwareUpdate().channel());
        f.journal->clear();
        const auto bucket = f.model->accountPageBucket();
        QVERIFY(finish(f.model->signIn(address, password, false)));
        QVERIFY(f.model->isSignedIn());
        // Sign-in replaces the page bucket just as sign-out does.
        QVERIFY(f.model->accountPageBucket() != bucket);
        QCOMPARE(*f.journal, (QStringList{"signed in", "theme system"}));
        QCOMPARE(f.model->softwareUpdate().channel()->id, QStringLiteral("stable"));
        QVERIFY(f.storage.entries.isEmpty());

        // The account is open through the user's handle: a second sign-in
        // is locked and leaves the signed-in user alone.
        f.journal->clear();
        User *const signedIn = f.model->user();
        QVERIFY(!finish(f.model->signIn(address, password, false)));
        // The refused sign-in must stop before the session is touched: no login step is noted, and
        // the same user object stays in place.
        QVERIFY(f.journal->isEmpty());
        QCOMPARE(f.model->user(), signedIn);
        QCOMPARE(f.model->signedInAccount()->address, address);

        // The core library signed the account out: it opens again.
        const qsizetype visits = f.navigator.visited.size();
        // Signing out without navigation must leave the number of visits as it was.
        finish(f.model->signOut(false));
        QCOMPARE(f.navigator.visited.size(), visits);
        // This succeeds only if the sign-out really released the account; otherwise it would be
        // locked as above. With true as the last argument the password is now stored.
        QVERIFY(finish(f.model->signIn(address, password, true)));
        QCOMPARE(f.storage.entries.value(address), password);

        finish(f.model->reloadAccounts());
        QCOMPARE(f.model->accounts().list().size(), 1);
        QCOMPARE(f.model->accounts().list().first().address, address);
    }

    void resetKeepsDeviceSignIn() {
        AppModelFixture f;
        finish(f.model->prepare());
        // An address without an account is an error and isn't passed over silently.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 finish(f.model->resetPreferencesToDefaults("0xnobody")));

        // The password is saved here, which turns on device sign-in, the one setting that has to
        // outlive the reset.
        const QString address = finish(f.model->signUp("Alice", password, true)).account.address;
        AccountPreferences &preferences = AccountPreferences::instance();
        QVERIFY(finish(preferences.setString(address, PreferenceKeys::themeId(), "dark")));
        QVERIFY(finish(preferences.setBool(address, PreferenceKeys::gridView(), true)));
        QVERIFY(finish(preferences.setInt(address, PreferenceKeys::autoLockTimeout(), 5)));
        // The language is a global preference and not one of the account, yet the reset has to
        // clear it too.
        f.globalPreferences.language().setLanguagePreference(QStringLiteral("fr"));

        finish(f.model->resetPreferencesToDefaults(address));
        QVERIFY(finish(f.authPreferences.authentication().getDeviceSigninEnabled(address)));
        // Empty results mean that the entries are gone. The reset removes them and doesn't write
        // default values in their place.
        QVERIFY(!finish(preferences.getString(address, PreferenceKeys::themeId())));
        QVERIFY(!finish(preferences.getBool(address, PreferenceKeys::gridView())));
        QVERIFY(!finish(preferences.getInt(address, PreferenceKeys::autoLockTimeout())));
        QVERIFY(!f.globalPreferences.language().locale());
    }
};

TVM_TEST_MAIN(AppModelTest)

} // namespace tst_app_model
#include "tst_app_model.moc"
