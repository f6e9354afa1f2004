// The signed-out pages: the first page for the accounts of the device, the
// account chooser, both sign-in roads and what a sign-in ends in, driven
// through their controls against the real core library.

#include "AppModelFixture.h"
#include "DeviceProcess.h"
#include "WidgetTestSupport.h"

#include "FakePreferenceStore.h"
#include "fakes/FakeBannerPresenter.h"

#include "controls/Alert.h"
#include "controls/AppBanner.h"
#include "controls/LocalDeviceAuthentication.h"
#include "controls/Messenger.h"
#include "ffi/CoreLib.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "forms/VerifyPassphraseForm.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModelScope.h"
#include "model/build/PackageData.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "navigation/ScreenFactories.h"
#include "onboarding/AuthenticateAccount.h"
#include "onboarding/HomeSoftwareUpdate.h"
#include "onboarding/LoginPage.h"
#include "shell/AppScreens.h"
#include "shell/HomeLayout.h"
#include "shell/RouterConfig.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include "TestEntries.h"

namespace tst_onboarding {

using tvmtest::AppModelFixture;
using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::initialiseBridge;

namespace {

// Each account in these tests is signed up with this one password, so a test can type it for
// whichever account it opens. It contains blanks itself, which is why a further blank in front
// makes a different password and not the same one.
const QString password = QStringLiteral("correct horse battery staple");
// A log message that contains this text is counted and swallowed by countUpdateChecks; other
// messages pass on to the handler that was installed before.
const QString updateFailure = QStringLiteral("the update check failed");
// The entry DialogRecorder writes for the overlay of a sign-in. Tests compare it with the whole
// recorded list, so a second overlay or an unexpected dialog fails them too.
const QString signingIn = QStringLiteral("progress-overlay:Signing in...");

// The handle and the address are taken by value on purpose: a coroutine copies such parameters
// into its frame, so they stay valid while it is suspended, whatever becomes of the caller's own
// variables.
QCoro::Task<SigninResult> signInHandle(std::shared_ptr<AccountUser> handle, QString address) {
    SigninResult result = co_await handle->signIn(address, password);
    co_return result;
}

// Holds its own reference to the handle for as long as the sign-out runs, as signInHandle does.
QCoro::Task<void> signOutHandle(std::shared_ptr<AccountUser> handle) {
    co_await handle->signOut();
}

// Counts the update checks that failed (the core library has no update feed here).
int failedUpdateChecks = 0;
// What qInstallMessageHandler returned when the counting handler went in. It serves twice: for
// passing on unrelated messages, and for putting things back at the end of
// theRightPasswordSignsIn.
QtMessageHandler previousHandler = nullptr;
// Qt takes a plain function pointer as message handler, so this cannot be a capturing lambda or a
// member; its count and the earlier handler therefore live at namespace level and must be reset by
// the test that uses them.
void countUpdateChecks(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (text.contains(updateFailure)) {
        ++failedUpdateChecks;
        return;
    }
    previousHandler(type, context, text);
}

// Names the dialogs shown on the main navigator's dialog layer, in order;
// the progress overlay with its heading ("progress-overlay:Signing in...").
class DialogRecorder : public QObject {
public:
    // Entries are only appended, and closing a dialog removes nothing, so a count over the list
    // says how often a dialog was opened, not how many are open now.
    QStringList opened;

    // Name and heading are read at the moment the child is added to the layer. A dialog must
    // therefore have its object name and its label before it gets its parent; what is set later is
    // not recorded.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            QString name = child->objectName();
            if (auto *label = child->findChild<QLabel *>(QStringLiteral("progress:label")))
                name += u':' + label->text();
            opened.append(name);
        }
        // The base class answers false, so the layer still receives the event and works as it
        // would without the recorder.
        return QObject::eventFilter(watched, event);
    }
};

// A model over a fresh documents folder with accounts signed up and signed
// out again, and the window with the router over it.
struct SigninWindow {
    // Declared first and so destroyed last: the router configuration and the window's widgets,
    // which refer to the model, are gone before the fixture that owns it.
    AppModelFixture f;
    // In sign-up order, so the index matches the list of names: with {"Alice", "Bob"}, at(0) is
    // Alice's address and at(1) is Bob's.
    QStringList addresses;
    std::unique_ptr<RouterConfig> config;
    QWidget window;
    // Owned by the window as its child widget; this is just a pointer for building the navigator
    // and the layout.
    AppModelScope *scope = nullptr;
    DialogRecorder dialogs;

    // Leaves nobody signed in but keeps the accounts in the model's list, which is the state the
    // signed-out pages start from. The order matters: prepare the model, create the accounts, then
    // build the router over the finished list.
    explicit SigninWindow(const QStringList &names) {
        finish(f.model->prepare());
        for (const QString &name : names) {
            addresses.append(finish(f.model->signUp(name, password, false)).account.address);
            // A sign-up leaves its account signed in. Signing out inside the loop clears the way
            // for the next name, and after the last one it brings the model to the signed-out
            // state.
            finish(f.model->signOut(false));
        }
        config = std::make_unique<RouterConfig>(*f.model);
        scope = new AppModelScope(f.model.get(), &window);
        scope->setChild(config->buildNavigator(scope));
        // The navigator fills the window: the progress overlay starts its
        // work only once it has been painted.
        auto *fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(scope);
        window.resize(1200, 800);
        window.show();
        // The dialog layer is reached through the main navigator in the next step, so the
        // navigator has to be ready first.
        QTRY_VERIFY(config->navigator().ready());
        // Installed once the window is up, so the record starts empty for the test body and holds
        // only what the test itself causes.
        RootNavigator::main()->dialogLayer()->installEventFilter(&dialogs);
    }
    // Runs before the members are destroyed, so the filter is off the layer before the recorder
    // and then the window go. The navigator is checked because there may be none by then.
    ~SigninWindow() {
        if (RootNavigator *navigator = RootNavigator::main())
            navigator->dialogLayer()->removeEventFilter(&dialogs);
    }

    // The comparison covers the whole location including a query such as "?signout=1". A location
    // that the router redirects elsewhere would run into the timeout, so this is for places that
    // are expected to stay.
    void go(const QString &location) {
        config->router().go(location);
        QTRY_COMPARE(config->router().location(), location);
    }
    // A fresh sign-in page: the router keeps a page whose path stays the same.
    void visit(const QString &location) {
        // With one account the window already stands on that account's sign-in page, and adding
        // "?signout=1" would change only the query. The detour changes the path, so the page is
        // built anew and starts with the preferences the test has just set.
        go(QStringLiteral("/launch"));
        go(location);
    }
    QString location() { return config->router().location(); }

    // The control with the key when it is there and shown.
    QWidget *shown(const QString &key) { return tvmtest::shown(&window, key); }
    // Without a banner the result is a null string, which compares equal to an empty one; a test
    // can therefore check for "no banner" by comparing with QString().
    QString bannerText() {
        QWidget *banner = Messenger::of(RootNavigator::main())->banner();
        return banner ? byKey<QLabel>(banner, "message:text")->text() : QString();
    }
    LoginPage *loginPage() { return window.findChild<LoginPage *>("LoginPage"); }

    // Waits until the preference is written. Tests call it before they open the sign-in page whose
    // road they expect it to decide.
    void setDeviceSignin(const QString &address, bool on) {
        finish(f.authPreferences.authentication().setDeviceSigninEnabled(address, on));
    }
    // Waits for the field, since a page may still be loading. Whatever the field held is cleared
    // first; for an empty text nothing is typed and Return alone is sent, which is how the "empty"
    // row of aBlankPasswordIsRequired submits a blank form.
    void typePassword(const QString &text) {
        QTRY_VERIFY(shown("password-input"));
        auto *field = static_cast<QLineEdit *>(shown("password-input"));
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

} // namespace

// Qt Test runs the private slots as tests, with initTestCase once before them and a slot named
// with "_data" supplying the rows of its test. Tests build their own window or fixture, so
// accounts, preferences and prompts do not carry over from one row to the next.
class OnboardingTest : public QObject {
    Q_OBJECT

private:
    // Kept for the whole run, because many checks compare the English texts that the controls
    // show.
    std::unique_ptr<AppLocalizationsScope> _catalogue;

private slots:
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        // A signed-in page shows the account shell, whose drawer reads the
        // application's version.
        PackageData::instance().initialize(tvmtest::testPackage());
        // Runs to its end here, before the first fixture creates a model on top of the core
        // library.
        finish(initialiseBridge());
    }

    // ----- the first page and the account chooser -----

    void firstPage_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("page");
        QTest::newRow("no account") << QStringList{} << "LaunchPage";
        QTest::newRow("one account") << QStringList{"Alice"} << "LoginPage";
        QTest::newRow("two accounts") << QStringList{"Alice", "Bob"} << "ManageAccountsPage";
    }
    void firstPage() {
        QFETCH(QStringList, names);
        QFETCH(QString, page);
        // No location is requested in this test, so the page that appears is the router's own
        // choice for the number of accounts.
        SigninWindow w(names);
        QTRY_VERIFY(w.shown(page));
        if (names.isEmpty()) {
            // Only the large "Add account".
            QCOMPARE(w.window.findChildren<QPushButton *>("account:add").size(), 1);
            QCOMPARE(w.window.findChild<QPushButton *>("account:add")->text(), "Add account");
            // With no account there is nothing to manage; the case of a single account below
            // expects the same.
            QVERIFY(!w.shown("account:manage"));
            return;
        }
        if (names.size() == 1) {
            // The small "Add account" stands beside the road switch.
            QTRY_VERIFY(w.shown("password-input"));
            QVERIFY(w.shown("account:add"));
            QVERIFY(!w.shown("account:manage"));
            return;
        }
        // Tiles in list order, names as plain text; a tap opens that account.
        auto *bob = byKey<QPushButton>(&w.window, "signin:" + w.addresses.at(1));
        QCOMPARE(byKey<QLabel>(bob, "signin:name")->text(), "Bob");
        // By default a QLabel guesses the format of its text, so a name such as "<b>Bob</b>" would
        // be drawn in bold without its tags. Plain text shows the name just as it was entered.
        QCOMPARE(byKey<QLabel>(bob, "signin:name")->textFormat(), Qt::PlainText);
        QVERIFY(w.shown("account:add"));
        bob->click();
        QTRY_COMPARE(w.location(), "/accounts/" + w.addresses.at(1));
        QTRY_VERIFY(w.shown("password-input"));
        QVERIFY(w.shown("account:manage"));
    }

    void theChooserFollowsTheAccountList() {
        SigninWindow w({"Alice", "Bob"});
        QTRY_VERIFY(w.shown("ManageAccountsPage"));
        // Puts an entry straight into the list, with no sign-up behind it. The chooser is already
        // open and nobody navigates, so the new tile can only come from the page following the
        // list.
        w.f.model->accounts().addAccount(AccountInfo{"0xfeed", "Carol"});
        QTRY_VERIFY(w.shown("signin:0xfeed"));
        QVERIFY(w.shown("signin:" + w.addresses.at(0)));
    }

    void manageAccountsClearsTheBanner() {
        SigninWindow w({"Alice", "Bob"});
        w.go("/accounts/" + w.addresses.at(0));
        QTRY_VERIFY(w.shown("account:manage"));
        AppBanner::showErrorMessage(QStringLiteral("Something failed"));
        QCOMPARE(w.bannerText(), "Something failed");
        static_cast<QPushButton *>(w.shown("account:manage"))->click();
        // Checked at once, without waiting: the click itself has to clear the banner, not the
        // change of page that is waited for afterwards.
        QVERIFY(!Messenger::of(RootNavigator::main())->banner());
        QTRY_COMPARE(w.location(), QStringLiteral("/accounts"));
    }

    // An account can be looked up by address or by name, and nothing keeps a name from looking
    // like an address. The address has to win whatever the order of the list.
    void anAddressWinsOverAName() {
        SigninWindow w({"Alice"});
        const QString alice = w.addresses.at(0);
        // A second account named with Alice's address, listed first.
        w.f.model->accounts().replaceAll(
            {AccountInfo{"0xbeef", alice}, w.f.model->accounts().list().first()});
        // The entry "0xbeef" comes first and its name equals the text looked up, so a search that
        // took the first match on either field would return "0xbeef" here instead of Alice's
        // address.
        QCOMPARE(w.f.model->accounts().resolveAccount(alice)->address, alice);
        QCOMPARE(w.f.model->accounts().resolveAccount("Alice")->address, alice);
        w.go("/accounts/nobody");
        QTRY_VERIFY(w.shown("error-page"));
        QCOMPARE(byKey<ElidedLabel>(&w.window, "error-page:title")->text(), "Account Not Found");
        auto *detail =
            qobject_cast<QLabel *>(byKey<Alert>(&w.window, "error-page:detail")->child());
        QVERIFY(detail);
        // The two escapes are the Unicode characters that isolate the direction of an inserted
        // text, so a name written right to left cannot reorder the sentence around it. They are
        // part of the text and have to be in the expected string.
        QCOMPARE(detail->text(), QStringLiteral("Could not find account \"\u2068nobody\u2069\""));
        QVERIFY(!w.loginPage());
    }

    // ----- the frames of the signed-out pages -----

    void homePagesFollowTheTable_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title"); // empty: no app bar
        QTest::addColumn<QString>("back");  // where back leads; empty: no back button
        QTest::addColumn<bool>("gradient");
        // "@" stands for the account's sign-in page.
        const auto row = [](const char *location, const char *title, const char *back,
                            bool gradient) {
            QTest::newRow(location) << QString::fromLatin1(location) << QString::fromLatin1(title)
                                    << QString::fromLatin1(back) << gradient;
        };
        row("/launch", "", "", true);
        row("/accounts", "", "", true);
        row("@", "", "", true);
        // From here on the rows have an app bar. The steps of a new account form a chain in which
        // each one leads back to the step before it, while connecting and importing lead back to
        // "/accounts/new".
        row("/accounts/new", "Add account", "@", false);
        row("/accounts/new/create", "New account", "/accounts/new", false);
        row("/accounts/new/account-name", "New account", "/accounts/new/create", false);
        row("/accounts/new/account-password", "New account", "/accounts/new/account-name", false);
        row("/accounts/new/confirm-password", "New account", "/accounts/new/account-password",
            false);
        row("/accounts/new/connect", "Connect", "/accounts/new", false);
        row("/accounts/new/import", "Import", "/accounts/new", false);
    }
    // The account's address is known only at run time, so "@" is replaced here. The slash count
    // tells which locations have a step before them: "/accounts/new/connect" has three, so
    // "/accounts/new" is opened first, while "/accounts/new" itself has two and is opened
    // directly.
    void homePagesFollowTheTable() {
        QFETCH(QString, location);
        QFETCH(QString, title);
        QFETCH(QString, back);
        QFETCH(bool, gradient);
        SigninWindow w({"Alice"});
        const QString signin = "/accounts/" + w.addresses.at(0);
        location.replace("@", signin);
        back.replace("@", signin);
        // A step opened from the one before it, as the person gets there.
        if (location.count(u'/') > 2)
            w.go(location.section(u'/', 0, -2));
        // Marks the responsibility as accepted before the step is opened. The last check of the
        // test reads this flag to see whether going back has reset the state of account creation.
        w.f.model->newAccount().transition(NewAccountAcceptedResponsibility{}, w.f.navigator);
        w.go(location);
        QTRY_VERIFY(w.shown("home-layout"));
        auto *page = qobject_cast<HomeLayout *>(w.shown("home-layout"));
        // The pixel is taken at half the page's width, so the page must have been laid out; at
        // zero width there would be no image to sample.
        QTRY_VERIFY(page->width() > 0);
        QVERIFY(page->findChild<QWidget *>("page-scroll"));

        auto *bar = page->findChild<QWidget *>("app-bar");
        QCOMPARE(bar != nullptr, !title.isEmpty());
        if (bar)
            QCOMPARE(byKey<ElidedLabel>(bar, "page:title")->text(), title);
        // The radial gradient shows behind the content from the top centre.
        const QColor top = page->grab().toImage().pixelColor(page->width() / 2, 0);
        // gradientTop is the colour where the gradient starts, so the top middle pixel has exactly
        // this value on a gradient page and must differ from it on the others.
        QCOMPARE(top == QColor::fromRgba(HomeLayout::gradientTop), gradient);

        // The first three rows have no bar and so no button to look for; they end a few lines
        // below.
        auto *backButton = bar ? bar->findChild<QAbstractButton *>("back") : nullptr;
        QCOMPARE(backButton != nullptr, !back.isEmpty());
        if (!backButton)
            return;
        // Going back from "/accounts/new/create" leaves account creation, so that row expects the
        // flag to be cleared. In the other rows it has to survive, for example from "account-name"
        // back to "create", where the person is still in the middle of it.
        backButton->click();
        QTRY_COMPARE(w.location(), back);
        // Leaving account creation forgets what it gathered.
        QCOMPARE(w.f.model->newAccount().acceptedResponsibility(),
                 location != "/accounts/new/create");
    }

    void aScreenWithItsOwnHomeFrameIsNotFramedTwice() {
        ScreenFactories &factories = AppScreens::factories();
        // Replaces the connect screen with one that brings its own HomeLayout inside a plain
        // widget, so that the frame sits below the screen's outermost widget and not on it.
        factories.registerScreen(QStringLiteral("ConnectAccount"),
                                 [](const ScreenContext &, QWidget *parent) -> QWidget * {
                                     auto *page = new QWidget(parent);
                                     page->setObjectName(QStringLiteral("own-frame"));
                                     auto *fill = new QVBoxLayout(page);
                                     fill->addWidget(new HomeLayout(new QWidget, {}, page));
                                     return page;
                                 });
        // The registry is shared by the tests, so the screen has to be removed again even when a
        // failed check returns early. The guard is declared before the window and thus runs after
        // the window and the widgets made by the factory are gone.
        const auto restore =
            qScopeGuard([&factories] { factories.unregister(QStringLiteral("ConnectAccount")); });
        SigninWindow w({"Alice"});
        w.go("/accounts/new/connect");
        QTRY_VERIFY(w.shown("own-frame"));
        // Climbs from the screen to the window. The screen's own frame is a child and is not met
        // on this way; a HomeLayout found here would be a second frame around the first.
        for (QWidget *above = w.shown("own-frame"); above; above = above->parentWidget())
            QVERIFY(!qobject_cast<HomeLayout *>(above));
    }

    void signingInEmptiesTheSignedOutPage() {
        SigninWindow w({"Alice"});
        QTRY_VERIFY(w.shown("LoginPage"));
        auto *page = qobject_cast<HomeLayout *>(w.shown("home-layout"));
        QVERIFY(page && page->showsContent());
        // Signs in through the model and not through the page, so the page has to notice the
        // change by itself.
        finish(w.f.model->signIn(w.addresses.at(0), password, false));
        // Not waited for: by the time the sign-in has finished the page must already have dropped
        // its content.
        QVERIFY(!page->showsContent());
    }

    // ----- the road -----

    void roads_data() {
        // The first five columns set the scene and the last five say what must then be seen: four
        // controls and the number of times the device was asked.
        QTest::addColumn<bool>("usePassword");
        QTest::addColumn<bool>("deviceSignin");
        QTest::addColumn<bool>("multiFactor");
        QTest::addColumn<bool>("canAuthenticate");
        QTest::addColumn<bool>("signout");
        QTest::addColumn<bool>("passwordField");
        QTest::addColumn<bool>("useDevice");
        QTest::addColumn<bool>("usePasswordButton");
        QTest::addColumn<bool>("unlock");
        QTest::addColumn<int>("prompts");

        QTest::newRow("password only") << false << false << false << true << false //
                                       << true << false << false << false << 0;
        // No sign-out flag and a capable device: the prompt opens by itself, hence one prompt
        // without any tap.
        QTest::newRow("device road") << false << true << false << true << false //
                                     << false << false << true << true << 1;
        QTest::newRow("device road without a capable device")
            << false << true << false << false << false //
            << false << false << true << true << 0;
        // The same controls as on the plain device road, but the sign-out flag holds the prompt
        // back until the person taps, so the count stays 0.
        QTest::newRow("device road after sign-out") << false << true << false << true << true //
                                                    << false << false << true << true << 0;
        QTest::newRow("password chosen over the device") << true << true << false << true << true //
                                                         << true << true << false << false << 0;
        // Differs from the row before in the device alone: as it cannot authenticate, the page
        // does not offer the way back to it.
        QTest::newRow("password chosen, device unable") << true << true << false << false << true //
                                                        << true << false << false << false << 0;
        QTest::newRow("multi-factor") << false << true << true << true << false //
                                      << false << false << false << true << 1;
        // Multi-factor asks the device even though device sign-in is off, and it has no button for
        // the password, since the password is a second step here and not another road.
        QTest::newRow("multi-factor, device sign-in off")
            << false << false << true << true << false //
            << false << false << false << true << 1;
        QTest::newRow("multi-factor after sign-out") << false << true << true << true << true //
                                                     << false << false << false << true << 0;
    }
    void roads() {
        QFETCH(bool, usePassword);
        QFETCH(bool, deviceSignin);
        QFETCH(bool, multiFactor);
        QFETCH(bool, canAuthenticate);
        QFETCH(bool, signout);
        QFETCH(bool, passwordField);
        QFETCH(bool, useDevice);
        QFETCH(bool, usePasswordButton);
        QFETCH(bool, unlock);
        QFETCH(int, prompts);
        // Two accounts, because the switch between accounts is shown only then and the test uses
        // it as the sign that the page has loaded.
        SigninWindow w({"Alice", "Bob"});
        const QString address = w.addresses.at(0);
        w.f.localAuthentication.supported = canAuthenticate;
        w.setDeviceSignin(address, deviceSignin);
        finish(
            w.f.authPreferences.authentication().setMultiFactorSigninEnabled(address, multiFactor));
        // Plain go() is enough: with two accounts the window opens on the chooser, so the path
        // changes and a new sign-in page is built.
        w.go("/accounts/" + address + (signout ? "?signout=1" : ""));
        // The road is shown once the account switch is.
        QTRY_VERIFY(w.shown("account:manage"));
        if (usePassword) {
            auto *choose = static_cast<QPushButton *>(w.shown("signin:use-password"));
            QVERIFY(choose);
            choose->click();
            QTRY_VERIFY(!w.shown("signin:use-password"));
            QTRY_VERIFY(w.shown("account:manage"));
        }
        // Long enough for the device road's delayed start to show what it
        // would where it should not; what shows, and the prompt it asks, is
        // waited for however long it takes.
        QTest::qWait(300);
        QTRY_COMPARE(w.shown("password-input") != nullptr, passwordField);
        QTRY_COMPARE(w.shown("signin:use-device") != nullptr, useDevice);
        QTRY_COMPARE(w.shown("signin:use-password") != nullptr, usePasswordButton);
        QTRY_COMPARE(w.shown("device:unlock") != nullptr, unlock);
        QTRY_COMPARE(w.f.localAuthentication.prompts.size(), prompts);
        QVERIFY(w.shown("account:manage"));
        // Among the rows only "password chosen over the device" gets here.
        if (useDevice) {
            // Back to the device road, which starts afresh.
            static_cast<QPushButton *>(w.shown("signin:use-device"))->click();
            QTRY_VERIFY(w.shown("device:unlock"));
            QVERIFY(!w.shown("password-input"));
        }
    }

    void multiFactorShowsThePasswordAfterTheDevice() {
        SigninWindow w({"Alice"});
        const QString address = w.addresses.at(0);
        finish(w.f.authPreferences.authentication().setMultiFactorSigninEnabled(address, true));
        // Used up in order, one for each prompt: the first tap is refused and the second approved.
        // The sign-out flag in the location keeps a prompt from opening unasked, which would use
        // up the first answer.
        w.f.localAuthentication.answers = {false, true};
        w.visit("/accounts/" + address + "?signout=1");
        QTRY_VERIFY(w.shown("device:unlock"));
        QVERIFY(w.shown("account:add"));
        static_cast<QPushButton *>(w.shown("device:unlock"))->click();
        QTRY_COMPARE(w.f.localAuthentication.prompts.size(), 1);
        QVERIFY(w.shown("device:unlock")); // refused: the gate stays
        static_cast<QPushButton *>(w.shown("device:unlock"))->click();
        QTRY_VERIFY(w.shown("password-input"));
        QVERIFY(!w.shown("device:unlock"));
        QVERIFY(w.shown("account:add"));
        // The device's approval does not sign in by itself; the password is still needed for that.
        w.typePassword(password);
        QTRY_COMPARE(w.location(), QStringLiteral("/all-secrets"));
    }

    // ----- the password road's outcomes -----

    void aBlankPasswordIsRequired_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void aBlankPasswordIsRequired() {
        QFETCH(QString, typed);
        SigninWindow w({"Alice"});
        w.typePassword(typed);
        // The refusal comes from the form's own validation and is stored under the field's name,
        // so it can be read without looking at the drawn text.
        auto *form = w.window.findChild<PassphraseForm *>();
        QTRY_COMPARE(form->errors().value("passphrase"), QStringLiteral("is required"));
        // That something does not happen cannot be polled for. The pause gives a progress overlay
        // the time to open, so that an empty record means no sign-in was started.
        QTest::qWait(100);
        QVERIFY(w.dialogs.opened.isEmpty());
    }

    void aWrongPasswordShowsTheCoreText() {
        SigninWindow w({"Alice"});
        // Qt reports a focus widget only while one of the application's windows is active, so the
        // focus checks below depend on this.
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // This is 29 characters against the 28 of the right password. If the blank were trimmed on
        // the way, the sign-in would succeed and the test would fail for want of a banner.
        const QString wrong = QStringLiteral(" ") + password; // blanks are part of a password
        w.typePassword(wrong);
        QTRY_VERIFY(!w.bannerText().isEmpty());
        QCOMPARE(w.dialogs.opened, QStringList{signingIn});
        QVERIFY(!w.f.model->isSignedIn());
        QVERIFY(w.location().startsWith("/accounts/"));
        auto *field = qobject_cast<QLineEdit *>(w.shown("password-input"));
        QVERIFY(field);
        // The field has the keyboard again with the refused password
        // selected: what is typed next replaces it, and Enter sends that.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->selectionStart(), 0);
        QCOMPARE(field->selectionLength(), wrong.size());
        // The field is not cleared first: the typed text replaces the old one only because that is
        // selected. Without the selection both passwords would stand in the field and the next
        // check would fail.
        QTest::keyClicks(QApplication::focusWidget(), password);
        QCOMPARE(field->text(), password);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(w.location(), QStringLiteral("/all-secrets"));
    }

    void theRightPasswordSignsIn() {
        failedUpdateChecks = 0;
        previousHandler = qInstallMessageHandler(countUpdateChecks);
        {
            // The inner block destroys the window before the earlier message handler is put back,
            // so failures logged while the window closes still go to the counter.
            SigninWindow w({"Alice"});
            // The page's own update check (for its button) comes first.
            QTRY_VERIFY(byKey<HomeSoftwareUpdate>(&w.window, "home-software-update")->checked());
            // Drops the failure of the page's own check, so that the count below is that of the
            // check after the sign-in alone.
            failedUpdateChecks = 0;
            w.typePassword(password);
            // A second Enter while the sign-in runs does nothing.
            QTest::keyClick(static_cast<QLineEdit *>(w.shown("password-input")), Qt::Key_Return);
            QTRY_COMPARE(w.location(), QStringLiteral("/all-secrets"));
            // A single overlay is recorded, which shows that the second Enter did not start
            // another sign-in.
            QCOMPARE(w.dialogs.opened, QStringList{signingIn});
            QVERIFY(w.f.model->isSignedIn());
            QCOMPARE(w.bannerText(), QString());
            // One update check a second later; its failure goes to the log only.
            QTRY_COMPARE(failedUpdateChecks, 1);
            QVERIFY(!w.location().startsWith("/error"));
        }
        qInstallMessageHandler(previousHandler);
    }

    // The account held by another handle of this process or by another
    // instance of the application (the device program over the same
    // documents), which then lets go: signed out, quit or killed.
    void anAccountOpenElsewhereIsLockedUntilItLetsGo_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("lettingGo");
        QTest::newRow("this process, signed out") << "handle"
                                                  << "signout";
        QTest::newRow("another instance, signed out") << "instance"
                                                      << "signout";
        QTest::newRow("another instance, quit") << "instance"
                                                << "quit";
        QTest::newRow("another instance, killed") << "instance"
                                                  << "kill";
    }
    // The holder opens the account first, the page is then refused twice, the holder lets go, and
    // a third try on the same page succeeds. Either handle or instance is set, never both, and the
    // later steps use this to tell the cases apart.
    void anAccountOpenElsewhereIsLockedUntilItLetsGo() {
        QFETCH(QString, holder);
        QFETCH(QString, lettingGo);
        SigninWindow w({"Alice"});
        const QString address = w.addresses.at(0);
        std::shared_ptr<AccountUser> handle;
        std::unique_ptr<DeviceProcess> instance;
        if (holder == "handle") {
            handle = AccountUserImpl::create();
            QVERIFY(finish(signInHandle(handle, address)).is<SigninResult_Success>());
        } else {
            // The program runs over this window's own documents folder, so both processes meet at
            // the same account.
            instance = std::make_unique<DeviceProcess>(QStringLiteral(TVM_DEVICE_PROGRAM),
                                                       w.f.folder.filePath("documents"));
            QVERIFY2(instance->start(), qPrintable(instance->lastError()));
            const DeviceProcess::Answer signedIn =
                instance->run(QStringLiteral("signin %1 %2").arg(address, password));
            QVERIFY2(signedIn.ok, qPrintable(signedIn.text));
        }
        QTRY_VERIFY(w.shown("password-input"));
        // This pointer is used up to the last Enter, so the page must keep its field through both
        // refusals and not be rebuilt.
        auto *field = qobject_cast<QLineEdit *>(w.shown("password-input"));
        OverlayLayer *layer = RootNavigator::main()->dialogLayer();

        // Refused while the other holds it, as often as it is tried.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // The second attempt types nothing. It sends what the first refusal left in the field,
            // which shows that the person can simply press Enter again.
            if (attempt == 1)
                w.typePassword(password);
            else
                QTest::keyClick(field, Qt::Key_Return);
            QTRY_COMPARE(w.dialogs.opened.count("account-locked"), attempt);
            QCOMPARE(w.bannerText(), QString());
            QCOMPARE(layer->count(), 1);
            // Ok has the keyboard: Enter closes the dialog.
            auto *ok = byKey<QPushButton>(layer->top(), "dialog-submit");
            QTRY_COMPARE(QApplication::focusWidget(), ok);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(layer->count(), 0);
            QVERIFY(!w.f.model->isSignedIn());
            // The page offers another try: the password selected in its field.
            QTRY_COMPARE(QApplication::focusWidget(), field);
            QTRY_COMPARE(field->selectedText(), password);
        }

        // A handle has just one way of letting go, so the second column matters for the instance
        // only. When the instance is killed it gets no chance to sign out, so the account has to
        // become free through the end of the process.
        if (handle)
            finish(signOutHandle(handle));
        else if (lettingGo == "signout")
            QVERIFY(instance->run(QStringLiteral("signout")).ok);
        else if (lettingGo == "quit")
            QCOMPARE(instance->quit(), 0);
        else
            instance->kill();

        // Enter on the same page now signs in.
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(w.location(), QStringLiteral("/all-secrets"));
        QVERIFY(w.f.model->isSignedIn());
        // Still the two refusals from the loop: the successful third try showed no such dialog.
        QCOMPARE(w.dialogs.opened.count("account-locked"), 2);
        // An instance that has merely signed out is still running and is ended here.
        if (instance)
            instance->quit();
    }

    void configurePreferencesKeepsThePasswordOnlyWhereTheDeviceCan_data() {
        QTest::addColumn<bool>("deviceAble");
        QTest::newRow("device able") << true;
        QTest::newRow("device unable") << false;
    }
    void configurePreferencesKeepsThePasswordOnlyWhereTheDeviceCan() {
        QFETCH(bool, deviceAble);
        SigninWindow w({"Alice"});
        const QString address = w.addresses.at(0);
        w.f.localAuthentication.supported = deviceAble;
        w.visit("/accounts/" + address + "?configurePreferences=1");
        w.typePassword(password);
        QTRY_COMPARE(w.location(), QStringLiteral("/all-secrets"));
        // The password is kept under the account's address. When the device cannot authenticate,
        // no entry may appear and device sign-in stays off, although the location asked for the
        // preferences to be set up.
        QCOMPARE(w.f.storage.entries.contains(address), deviceAble);
        QCOMPARE(finish(w.f.authPreferences.authentication().getDeviceSigninEnabled(address)),
                 deviceAble);
    }

    // ----- the device road -----

    void theDeviceRoad_data() {
        QTest::addColumn<bool>("approves");
        QTest::addColumn<bool>("storageFails");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("approved") << true << false << true;
        QTest::newRow("refused") << false << false << false;
        QTest::newRow("keyring unusable") << true << true << false;
    }
    // The prompt appears in each row; the rows differ in what follows it. Approval alone is not
    // enough, since the stored password also has to be read, which the "keyring unusable" row
    // makes fail.
    void theDeviceRoad() {
        QFETCH(bool, approves);
        QFETCH(bool, storageFails);
        QFETCH(bool, signedIn);
        SigninWindow w({"Alice"});
        const QString address = w.addresses.at(0);
        w.setDeviceSignin(address, true);
        // Put directly into the fake's entries, in place of an earlier sign-in that would have
        // stored it.
        w.f.storage.entries.insert(address, password);
        w.f.storage.failing = storageFails;
        w.f.localAuthentication.answers = {approves};
        // Without the sign-out flag the prompt opens by itself.
        w.visit("/accounts/" + address);
        QTRY_COMPARE(w.f.localAuthentication.prompts.size(), 1);
        if (signedIn) {
            QTRY_COMPARE(w.location(), QStringLiteral("/all-secrets"));
            QVERIFY(w.f.model->isSignedIn());
            return;
        }
        // A keyring failure is reported in the banner, which can be waited for. A refused prompt
        // is checked after a fixed pause, long enough for a mistaken sign-in to show.
        if (storageFails)
            QTRY_COMPARE(w.bannerText(),
                         QStringLiteral("The system keyring could not be used: no keyring"));
        else
            QTest::qWait(200);
        QVERIFY(!w.f.model->isSignedIn());
        QVERIFY(w.shown("device:unlock"));
        QVERIFY(w.shown("signin:use-password"));
        // No progress overlay was recorded, so neither failure got as far as starting a sign-in.
        QVERIFY(w.dialogs.opened.isEmpty());
    }

    void afterSignOutTheDeviceWaitsForTheTap() {
        SigninWindow w({"Alice"});
        const QString address = w.addresses.at(0);
        w.setDeviceSignin(address, true);
        w.f.storage.entries.insert(address, password);
        w.f.localAuthentication.answers = {true};
        w.visit("/accounts/" + address + "?signout=1");
        QTRY_VERIFY(w.shown("device:unlock"));
        // Gives a prompt that wrongly opened by itself the time to be counted before the list is
        // checked for being empty.
        QTest::qWait(300);
        QVERIFY(w.f.localAuthentication.prompts.isEmpty());
        static_cast<QPushButton *>(w.shown("device:unlock"))->click();
        QTRY_COMPARE(w.location(), QStringLiteral("/all-secrets"));
        QCOMPARE(w.f.localAuthentication.prompts.size(), 1);
    }

    void aPromptAnsweredAfterThePageWentIsDropped() {
        SigninWindow w({"Alice"});
        const QString address = w.addresses.at(0);
        w.setDeviceSignin(address, true);
        w.f.storage.entries.insert(address, password);
        // The prompt stays open until the test answers it, so the page can be left in between. The
        // waiting answer is an approval and the password is stored: a page that still acted on it
        // would have what it needs to sign in.
        w.f.localAuthentication.holdPrompts = true;
        w.f.localAuthentication.answers = {true};
        w.visit("/accounts/" + address);
        QTRY_COMPARE(w.f.localAuthentication.openPrompts, 1);
        w.go("/launch");
        // The prompt must not be answered before the page is really gone, or the test would only
        // show an ordinary device sign-in.
        QTRY_VERIFY(!w.loginPage());
        w.f.localAuthentication.answerOpenPrompt();
        QTest::qWait(200);
        QVERIFY(!w.f.model->isSignedIn());
        QVERIFY(w.dialogs.opened.isEmpty());
    }

    // ----- the identity check -----

    void confirmIdentity_data() {
        QTest::addColumn<bool>("preferDevice");
        QTest::addColumn<bool>("forcePassword");
        QTest::addColumn<bool>("deviceAble");
        QTest::addColumn<bool>("failRead");
        QTest::addColumn<QString>("typed"); // empty: nothing typed
        QTest::addColumn<QString>("shown"); // "password" or "device"
        // The texts that onConfirmed must receive. The device road confirms with one empty text,
        // which is a list of one entry; an empty list means that nothing was confirmed.
        QTest::addColumn<QStringList>("confirmed");
        QTest::newRow("password") << false << false << true << false << password << "password"
                                  << QStringList{password};
        QTest::newRow("wrong password") << false << false << true << false << "wrong"
                                        << "password" << QStringList{};
        QTest::newRow("device preferred") << true << false << true << false << ""
                                          << "device" << QStringList{QString()};
        QTest::newRow("device preferred, forced password")
            << true << true << true << false << password << "password" << QStringList{password};
        QTest::newRow("device preferred, device unable")
            << true << false << false << false << password << "password" << QStringList{password};
        QTest::newRow("preference unreadable")
            << true << false << true << true << password << "password" << QStringList{password};
    }
    void confirmIdentity() {
        QFETCH(bool, preferDevice);
        QFETCH(bool, forcePassword);
        QFETCH(bool, deviceAble);
        QFETCH(bool, failRead);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, confirmed);
        AppModelFixture f;
        finish(f.model->prepare());
        finish(f.model->signUp("Alice", password, false));
        User *user = f.model->user();
        // The preferences under test have a store of their own, so failing reads hit the identity
        // check and not the model's fixture.
        FakePreferenceStore store;
        AccountPreferences preferences(store);
        AuthPreferences auth(preferences);
        finish(auth.authentication().setDeviceVerificationEnabled(user->address(), preferDevice));
        // Switched on after the preference has been written: the row "preference unreadable" has
        // the device preferred in the store and still expects the password, because the choice
        // cannot be read.
        store.failReads = failRead;
        f.localAuthentication.supported = deviceAble;
        f.localAuthentication.answers = {true};
        FakeBannerPresenter banner;
        QStringList received;
        QLabel *header = new QLabel(QStringLiteral("Delete the folder?"));
        header->setObjectName(QStringLiteral("confirm:header"));
        ConfirmIdentity::Options options;
        options.user = user;
        options.authPreferences = &auth;
        options.device = &f.deviceAuth;
        options.forcePassword = forcePassword;
        options.banner = &banner;
        options.header = header;
        options.onConfirmed = [&received](const QString &text) { received.append(text); };
        // The failed read is logged as a warning. Announcing it keeps it out of the test's output
        // and also requires it, as Qt Test fails a test whose announced message does not come.
        if (failRead)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        // Declared after the preferences, the banner and the list it was given pointers and
        // references to, so it is destroyed before them.
        ConfirmIdentity identity(std::move(options));
        identity.show();
        // The road is settled only when loading has ended; before that isDeviceRoad() would not
        // say anything about the preference.
        QTRY_VERIFY(!identity.isLoading());
        QCOMPARE(identity.isDeviceRoad(), shown == QLatin1String("device"));
        if (shown == QLatin1String("device")) {
            QTRY_COMPARE(received, confirmed);
            QCOMPARE(f.localAuthentication.prompts.size(), 1);
            QTRY_VERIFY(header->isVisibleTo(&identity));
            // The account was left signed in by the sign-up, so both ways out of this test sign it
            // out before the fixture is destroyed.
            finish(f.model->signOut(false));
            return;
        }
        QVERIFY(identity.passwordForm());
        QVERIFY(header->isVisibleTo(&identity));
        auto *field = identity.passwordForm()->form()->cell()->passphraseField();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        // An empty list matches at once in the comparison below, so for a wrong password the
        // banner and the pause after it are what give a mistaken confirmation the time to arrive.
        if (confirmed.isEmpty()) {
            QTRY_COMPARE(banner.errors, QStringList{"Password is not correct"});
            QTest::qWait(100);
        }
        QTRY_COMPARE(received, confirmed);
        // The password road must leave the device alone, even in the rows where it is able and
        // preferred.
        QCOMPARE(f.localAuthentication.prompts.size(), 0);
        finish(f.model->signOut(false));
    }
};

// The entry macro supplies argc and argv. The application object comes first, because Qt needs it
// before a widget can be created, and the result of qExec is 0 when no test failed.
TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    OnboardingTest onboarding;
    return QTest::qExec(&onboarding, argc, argv);
}

} // namespace tst_onboarding

#include "tst_onboarding.moc"
