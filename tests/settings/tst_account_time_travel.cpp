// Time travel: a folder as it was at one of its events. The detached view
// that the core library keeps for it is closed once, however the dialog
// goes; the secret shown from it is read-only; and with verification on, a
// tap asks first. Against the real core library and, to count the calls,
// against a recording account handle.

#include "Awaited.h"
#include "SettingsWindow.h"

#include "controls/AutoLockMonitor.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "forms/VerifyPassphraseForm.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "forms/dialogs/VerifyPasswordDialog.h"
#include "icons/ElidedLabel.h"
#include "model/AutoLock.h"
#include "model/Detached.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/DialogRoute.h"
#include "secret_actions/NewSecret.h"
#include "secret_actions/SecretActions.h"
#include "settings/dialogs/DetachedDocumentDialog.h"
#include "settings/dialogs/DetachedSecretView.h"
#include "settings/dialogs/DetachedViewList.h"
#include "settings/dialogs/DetachedViewLoader.h"
#include "settings/dialogs/TimeTravelDialog.h"
#include "vault/empty/EmptyLayout.h"
#include "vault/lists/DocumentsList.h"
#include "vault/view/ViewSecretWithData.h"

#include "TestSupport.h"
#include "fakes/FakeAccountUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "TestEntries.h"

namespace tst_account_time_travel {

using tvmtest::finish;
using tvmtest::SettingsWindow;

namespace {

// Whether the core library still answers from a detached view.
QCoro::Task<bool> viewIsOpen(std::shared_ptr<AccountUser> account, QUuid secretId) {
    // The handle is taken by value, so it stays alive in the coroutine while the read is pending.
    // What was read does not matter, and any exception counts as "not open"; a false answer
    // therefore means most after a true one for the same id, which is how
    // closingLeavesNoViewInTheCore() uses it.
    try {
        QFuture<SecretData> reading = account->readDetachedSecret(secretId);
        const SecretData read = co_await reading;
        Q_UNUSED(read);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// The main window signed in through a recording account handle.
struct FakeWindow {
    // Declared before the window, so it is built first and, as members go in reverse order,
    // destroyed last: the window has its texts for its whole life.
    std::unique_ptr<AppLocalizationsScope> catalogue =
        std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
    tvmtest::AppWindow app;
    std::shared_ptr<FakeAccountUser> account;

    // The account is made known first, to the model and to the fixture's listing, then signed in,
    // and only then does the window go to "/". Being sent on to /all-secrets shows that the
    // sign-in took hold. Otherwise the constructor throws, so no test runs on a half-ready window.
    FakeWindow() {
        const AccountInfo info{QStringLiteral("0xfake"), QStringLiteral("Fake")};
        app.model->accounts().replaceAll({info});
        app.fixture->listAccounts = [info] {
            return QtFuture::makeReadyFuture(std::vector<AccountInfo>{info});
        };
        account = app.fixture->signInFake(info, app.model);
        AppContext::go(QStringLiteral("/"));
        if (!QTest::qWaitFor(
                [] { return AppContext::location() == QStringLiteral("/all-secrets"); }))
            throw std::runtime_error("the fake sign-in never reached the all-secrets list");
    }
    ~FakeWindow() {
        // After the lock and sign-out cases the model is signed out already, so there is nothing
        // left to end.
        if (app.model->isSignedIn())
            finish(app.model->signOut(false));
    }
};

} // namespace

// At most one window exists at a time: real() and fake() each drop the other's, and window(),
// model() and fixture() pick whichever is there. The real window is kept between tests as long as
// it is signed in, while the fake one is new on each call. One of the two must have been called
// before the helpers are used.
class TimeTravelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SettingsWindow> _real;
    std::unique_ptr<FakeWindow> _fake;
    // The folder, the secret's id and the event belong to the current real window. real() fills
    // them when it builds one, so they must not be used before that call.
    Summary _folder;
    QUuid _secretId;
    EventLogData _created;

    static inline const QString label = QStringLiteral("Harbour Bank");

    // The window over the real core, with a folder holding one login; made
    // afresh after a sign-out.
    SettingsWindow &real() {
        _fake.reset();
        if (_real && _real->model->isSignedIn())
            return *_real;
        // The old window goes before the new one is made. Assigning over it directly would build
        // the second while the first was still alive.
        _real.reset();
        _real = std::make_unique<SettingsWindow>();
        _folder = finish(user().createFolder(QStringLiteral("Travel")));
        NewSecret login;
        login.meta.kind = SecretType::account;
        login.meta.label = label;
        login.meta.lastUpdated = QStringLiteral("2024-05-01T09:30:00.000Z");
        login.secret = Secret(Secret_Account{QStringLiteral("alice@example.com"),
                                             QStringLiteral("Harbour 7 lantern oboe"),
                                             QStringLiteral("https://bank.example"),
                                             {}});
        // The result is dereferenced at once, so the set-up depends on the creation giving an id.
        _secretId = *finish(createSecret(user(), AppContext::location(), _folder, {login}, false));
        const EventLogs log =
            finish(tvmtest::awaited(user().account().loadEventLogs(_folder, false)));
        // Event 0 shows the folder still empty, as emptyFolderShowsTheEmptyState() relies on, and
        // event 1 shows it with the login. The log must hold at least these two.
        _created = log.events.at(1);
        return *_real;
    }
    // A window over a fresh recording handle.
    FakeAccountUser &fake() {
        _real.reset();
        _fake.reset();
        // A new window for each call means a new recording, so the counts start at zero and a test
        // can ask for exactly one call.
        _fake = std::make_unique<FakeWindow>();
        return *_fake->account;
    }
    User &user() const { return _real->user(); }
    QWidget *window() const {
        // The cast gives both branches the common type QWidget pointer, which the conditional
        // operator needs.
        return _real ? static_cast<QWidget *>(_real->window) : _fake->app.window.get();
    }
    AppModel &model() const { return _real ? *_real->model : *_fake->app.model; }
    tvmtest::AppModelFixture &fixture() const {
        return _real ? *_real->app->fixture : *_fake->app.fixture;
    }
    DialogRoute *windowDialog(const QString &name) const {
        return window()->findChild<DialogRoute *>(name);
    }

    // The time-travel dialog at an event, once its view has answered.
    DetachedViewLoader *openTravel(const Summary &folder, const EventLogData &event) {
        // The dialog's task is let run on its own, because the test has to carry on while the
        // dialog is open.
        detached(openTimeTravelDialog(folder, event, AppContext::location()),
                 QStringLiteral("time travel"));
        DetachedViewLoader *loader = nullptr;
        // The dialog and its loader appear some time after the call, so both are looked up again
        // on each pass. A loader that is found but never opens within the ten seconds still gives
        // null, so callers check the result before going on.
        const bool opened = QTest::qWaitFor(
            [&] {
                DialogRoute *dialog = windowDialog(QStringLiteral("time-travel"));
                loader = dialog ? dialog->findChild<DetachedViewLoader *>() : nullptr;
                return loader && loader->isOpen();
            },
            10000);
        return opened ? loader : nullptr;
    }
    // Closes the dialog as the row says: its back button, the inactivity
    // lock or a sign-out. Whichever way, the dialog and its route are gone.
    void closeBy(const QString &way, DetachedViewLoader *loader) {
        // The raw pointer would dangle after the close, while the QPointer turns null when the
        // loader is destroyed, and that is what is waited for below.
        QPointer<DetachedViewLoader> gone(loader);
        if (way == QLatin1String("back")) {
            DialogRoute *dialog = windowDialog(QStringLiteral("time-travel"));
            auto *bar = tvmtest::byKey<QWidget>(dialog, QStringLiteral("app-bar:back"));
            QTest::mouseClick(tvmtest::byKey<QAbstractButton>(bar, QStringLiteral("back")),
                              Qt::LeftButton);
        } else if (way == QLatin1String("lock")) {
            // A limit of one millisecond makes the lock fall due almost at once. The lock and its
            // monitor live only in this block, so the wait for the sign-out must stay inside it.
            AutoLock lock(fixture().accountPreferences, std::chrono::milliseconds(1));
            AutoLockMonitor monitor(model(), lock, nullptr);
            // A failed check here leaves only closeBy(), not the test that called it. That is why
            // callers look at currentTestFailed() afterwards.
            QVERIFY(lock.start());
            QTRY_VERIFY_WITH_TIMEOUT(!model().isSignedIn(), 10000);
        } else {
            finish(model().signOut(true));
        }
        QTRY_VERIFY(!gone);
        QTRY_VERIFY(!windowDialog(QStringLiteral("time-travel")));
    }
    // Taps the listed secret of the open time-travel dialog.
    void tapListedSecret() {
        DialogRoute *dialog = windowDialog(QStringLiteral("time-travel"));
        auto *list = dialog->findChild<DocumentsList *>(QStringLiteral("timeTravelList"));
        QVERIFY(list);
        QTRY_COMPARE(list->model()->rowCount(), 1);
        // The row can be in the model before the view has laid it out, so a valid rectangle is
        // waited for as well; without it the click would have no proper target.
        QTRY_VERIFY(list->visualRect(list->model()->index(0, 0)).isValid());
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // An item view takes its mouse events on the viewport, and visualRect() is in viewport
        // coordinates, so the click goes there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    }
    void closeAllDialogs() {
        while (DialogRoute *open = window()->findChild<DialogRoute *>()) {
            // Waits until this dialog is really destroyed before searching again. Otherwise
            // findChild() could return the one that is still closing, and it would be closed
            // twice.
            QPointer<DialogRoute> closing(open);
            QVERIFY(DialogRoute::closeFrom(open->findChild<QWidget *>()));
            QTRY_VERIFY(!closing);
        }
    }

private slots:
    void initTestCase() {
        // Set before the bridge is initialised, so it is in place for whatever reads it from then
        // on. The two guards below let this run in a process where the core library or the package
        // data is already set up.
        qputenv("TVM_KDF_PROFILE", "test");
        if (!CoreLib::isInitialised())
            finish(tvmtest::initialiseBridge());
        if (!PackageData::instance().isInitialized())
            PackageData::instance().initialize(tvmtest::testPackage());
    }
    void cleanupTestCase() {
        _real.reset();
        _fake.reset();
    }
    // Every dialog closed and verification off again.
    void cleanup() {
        // Runs after each test and data row, also after a failed one. With a fake window or a
        // signed-out real one there is nothing to undo, since the next fake() or real() makes a
        // new window.
        if (!_real || !_real->model->isSignedIn())
            return;
        closeAllDialogs();
        finish(user().preferences().security().passwordVerification().setEnabled(user().address(),
                                                                                 false));
    }

    void closingEndsTheViewOnce_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("back") << "back";
        QTest::newRow("lock") << "lock";
        QTest::newRow("sign-out") << "sign-out";
    }
    // One open and one close for the dialog, whichever way it goes.
    void closingEndsTheViewOnce() {
        QFETCH(QString, way);
        FakeAccountUser &account = fake();
        // The recording handle has no folders or history of its own, so the folder and the event
        // are made up, with just an id, a name and a commit.
        Summary folder;
        folder.id = QUuid::createUuid();
        folder.name = QStringLiteral("Travel");
        EventLogData event;
        event.commit = QStringLiteral("c0ffee");
        DetachedViewLoader *loader = openTravel(folder, event);
        QVERIFY(loader);
        QCOMPARE(account.callsTo(QStringLiteral("openDetachedView")).size(), size_t(1));
        QCOMPARE(account.callsTo(QStringLiteral("closeDetachedView")).size(), size_t(0));
        closeBy(way, loader);
        // A failed QVERIFY in closeBy() returns only from there, so without this check the test
        // would go on and count calls after a close that never finished.
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(account.callsTo(QStringLiteral("closeDetachedView")).size(), size_t(1));
        // The comparison above passes as soon as the first close is recorded. The pause lets a
        // second one arrive, for instance if both the dialog and the sign-out ended the view, and
        // the count is then taken again.
        QTest::qWait(50);
        QCOMPARE(account.callsTo(QStringLiteral("closeDetachedView")).size(), size_t(1));
        QCOMPARE(account.callsTo(QStringLiteral("openDetachedView")).size(), size_t(1));
    }

    void closingLeavesNoViewInTheCore_data() { closingEndsTheViewOnce_data(); }
    // The core library answers from the view while the dialog shows, and
    // from none after, also once the account is back.
    void closingLeavesNoViewInTheCore() {
        QFETCH(QString, way);
        SettingsWindow &app = real();
        // Kept before the close, as two of the three ways sign the account out and the address is
        // needed to sign in again.
        const QString address = user().address();
        DetachedViewLoader *loader = openTravel(_folder, _created);
        QVERIFY(loader);
        // Shows that the view answers for this id now, so that the refusal at the end can be put
        // down to the close.
        QVERIFY(finish(viewIsOpen(user().accountHandle(), _secretId)));
        closeBy(way, loader);
        if (QTest::currentTestFailed())
            return;
        // True for the lock and sign-out rows; the back button leaves the account signed in and
        // skips this step.
        if (!app.model->isSignedIn()) {
            QVERIFY(finish(app.model->signIn(address, SettingsWindow::password, false)));
            AppContext::go(QStringLiteral("/"));
            QTRY_COMPARE(AppContext::location(), QStringLiteral("/all-secrets"));
        }
        // Nothing of the dialog comes back with the account.
        QVERIFY(!windowDialog(QStringLiteral("time-travel")));
        // The handle is asked for again here, so after a new sign-in the question goes to the
        // account as it is now, not to the handle from before.
        QVERIFY(!finish(viewIsOpen(user().accountHandle(), _secretId)));
    }

    // The secret as it was shows no way to change it, its favourite mark
    // included.
    void detachedSecretIsReadOnly() {
        real();
        QVERIFY(openTravel(_folder, _created));
        tapListedSecret();
        if (QTest::currentTestFailed())
            return;
        DetachedSecretView *view = nullptr;
        // The assignment is part of the polled condition, so it is repeated until a view is found
        // and the pointer is then ready for use. The extra parentheses mark it as intended.
        QTRY_VERIFY((view = window()->findChild<DetachedSecretView *>()));
        ViewSecretWithData *secret = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((secret = view->findChild<ViewSecretWithData *>()), 10000);
        QCOMPARE(tvmtest::byKey<ElidedLabel>(secret, QStringLiteral("secret:title"))->text(),
                 label);
        QVERIFY(!secret->findChild<QWidget *>(QStringLiteral("secret:actions")));
        // The favourite mark must exist yet be disabled. Asking for it first also makes sure the
        // loop below has at least one action to check, as it would pass on none.
        QVERIFY(secret->findChild<QWidget *>(QStringLiteral("secret:action-favorite")));
        for (QWidget *action : secret->findChildren<QWidget *>()) {
            // The dash keeps this to single actions: "secret:action-favorite" matches,
            // "secret:actions" does not.
            if (action->objectName().startsWith(QLatin1String("secret:action-")))
                QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        }
        // Line, plain text and rich text editors share no editing base class, so each kind has its
        // own loop. A disabled field counts as read-only too.
        for (QLineEdit *field : secret->findChildren<QLineEdit *>())
            QVERIFY2(field->isReadOnly() || !field->isEnabled(), qPrintable(field->objectName()));
        for (QPlainTextEdit *field : secret->findChildren<QPlainTextEdit *>())
            QVERIFY2(field->isReadOnly() || !field->isEnabled(), qPrintable(field->objectName()));
        for (QTextEdit *field : secret->findChildren<QTextEdit *>())
            QVERIFY2(field->isReadOnly() || !field->isEnabled(), qPrintable(field->objectName()));
    }

    void verificationComesFirst_data() {
        QTest::addColumn<bool>("pass");
        QTest::newRow("cancelled") << false;
        QTest::newRow("passed") << true;
    }
    // With verification on, a tap asks before anything of the secret shows;
    // a cancel shows nothing, a pass shows it and leaves no pass behind.
    void verificationComesFirst() {
        QFETCH(bool, pass);
        real();
        // Switched on before the tap, and switched off again by cleanup(), because the real window
        // and its account are shared with the tests that follow.
        finish(user().preferences().security().passwordVerification().setEnabled(user().address(),
                                                                                 true));
        QVERIFY(openTravel(_folder, _created));
        tapListedSecret();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(windowDialog(QStringLiteral("verify-password")));
        QVERIFY(!window()->findChild<DetachedDocumentDialog *>());
        DialogRoute *route = windowDialog(QStringLiteral("verify-password"));
        if (pass) {
            auto *dialog = route->findChild<VerifyPasswordDialog *>();
            // The dialog can be there before its identity check and password form are, so both are
            // waited for before the field is reached through them.
            QTRY_VERIFY(dialog->identity() && dialog->identity()->passwordForm());
            QWidget *field = dialog->identity()->passwordForm()->form()->cell()->passphraseField();
            field->setFocus();
            QTest::keyClicks(field, SettingsWindow::password);
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            QTest::mouseClick(tvmtest::byKey<QWidget>(route, QStringLiteral("dialog-cancel")),
                              Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!windowDialog(QStringLiteral("verify-password")), 10000);
        if (pass) {
            QTRY_VERIFY_WITH_TIMEOUT(window()->findChild<ViewSecretWithData *>(), 10000);
        } else {
            // As nothing is expected to appear, there is nothing to poll for; the pause gives a
            // document dialog opened by mistake time to show.
            QTest::qWait(100);
            QVERIFY(!window()->findChild<DetachedDocumentDialog *>());
        }
        // Checked after a pass as well as after a cancel. The secret as it was has the same id as
        // the one in the folder today, so a pass kept here would count for that one too.
        QVERIFY(!user().verifiedSecrets().holds(_secretId));
    }

    // A folder empty at the commit shows the empty state, not a list.
    void emptyFolderShowsTheEmptyState() {
        real();
        const EventLogs log =
            finish(tvmtest::awaited(user().account().loadEventLogs(_folder, false)));
        // Event 0 lies before the login was added. The folder holds the login today, so an empty
        // result also proves that the dialog shows the chosen commit and not the present state.
        DetachedViewLoader *loader = openTravel(_folder, log.events.at(0));
        QVERIFY(loader);
        QTRY_VERIFY(loader->findChild<EmptyLayout *>());
        QVERIFY(!loader->findChild<DocumentsList *>());
    }
};

// The application is declared before the test object and so outlives it, along with the windows
// that object owns.
TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    TimeTravelTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace tst_account_time_travel

#include "tst_account_time_travel.moc"
