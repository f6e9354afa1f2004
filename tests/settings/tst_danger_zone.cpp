// The four account-wide changes (password, cipher, compaction, deletion),
// driven through their dialogs in the main window: against the real core
// library in a temporary documents folder, or against a recording account
// handle where a failure or a held call has to be staged.

#include "AppModelFixture.h"
#include "SignedInWindow.h"
#include "WidgetTestSupport.h"

#include "controls/ErrorMessage.h"
#include "controls/InfoPair.h"
#include "controls/LabeledSwitch.h"
#include "controls/Messenger.h"
#include "controls/RadioMenuTile.h"
#include "controls/ServerAvailabilityCheck.h"
#include "ffi/CoreLibError.h"
#include "ffi/api/types/FolderFlags.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/AutoLock.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/MessageBuilder.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/AuthenticationPreference.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"
#include "settings/danger_zone/DangerZoneDialog.h"
#include "settings/danger_zone/DangerZoneDialogs.h"
#include "settings/danger_zone/DangerZoneFlow.h"

#include "TestSupport.h"
#include "fakes/FakeAccountUser.h"
#include "fakes/FakeFileDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "TestEntries.h"

namespace tst_danger_zone {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::initialiseBridge;

namespace {

// Tests make a wrong password out of this one by changing the case of its first letter, which
// shows that the comparison is exact.
const QString password = QStringLiteral("correct horse battery staple");
// The new password has to satisfy the strength check of the dialog, which keeps its button
// disabled for one like "weak".
const QString newPassword = QStringLiteral("Quartz meadow lantern 47 drifting violet oboe");

// The core calls as they are, but for the keyring's copy of the password,
// which records each update and fails when told to.
class KeyringCalls : public CoreCalls {
public:
    QStringList updated;
    std::optional<QString> failure;

    void updateKeyringPasswordIfExists(const QString &address, const QString &password) override {
        // The address is noted before the failure is thrown, so an update that fails is counted
        // like one that succeeds.
        updated << address;
        // Without a staged failure the call goes on to the real implementation, so this class
        // changes nothing else about the keyring.
        if (failure)
            throw CoreLibError(*failure);
        CoreCalls::updateKeyringPasswordIfExists(address, password);
    }
};

// Turns a sign-in into a plain yes or no: an exception and a null user both count as no. The
// strings are taken by value because the coroutine may be suspended after the caller's arguments
// are gone.
QCoro::Task<bool> signsIn(AppModel *model, QString address, QString typed) {
    bool signedIn = false;
    try {
        User *user = co_await model->signIn(address, typed, false);
        signedIn = user != nullptr;
    } catch (...) {
        signedIn = false;
    }
    co_return signedIn;
}

// Asks the core library itself which accounts exist, so a test can compare the device with what
// the model lists.
QCoro::Task<std::vector<AccountInfo>> accountsOnDisk() {
    std::vector<AccountInfo> accounts = co_await AccountUserImpl::listAccounts();
    co_return accounts;
}

// The archive is taken by value so that it lives as long as the coroutine that reads it.
QCoro::Task<Inventory> inventoryOf(QByteArray archive) {
    Inventory inventory = co_await CoreCalls::instance().restoreArchiveInventory(archive);
    co_return inventory;
}

} // namespace

// One window stands at a time. A test gets it from signUp(), over the real core, or from
// signInFake(), over a recording handle, and both close the one before. The helpers follow a
// dialog's steps in order: password, choices where there are any, confirmation, change.
class DangerZoneTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<tvmtest::AppWindow> _app;
    QTemporaryDir _files;
    FakeFileDialogs _fileDialogs;
    // Registered as the instance for core calls while the tests run, so it has to outlive every
    // window; cleanupTestCase() takes it out again.
    KeyringCalls _calls;

    AppModel &model() { return *_app->model; }
    tvmtest::AppModelFixture &fixture() { return *_app->fixture; }
    QWidget *window() { return _app->window.get(); }

    // The location's path, without its query.
    void waitFor(const QString &path) {
        // Routing goes through the event loop, so the path is waited for. A location such as
        // "/all-secrets?x=1" is compared as "/all-secrets".
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::location().section(QLatin1Char('?'), 0, 0), path,
                                  10000);
    }
    // The core library's streams of a signed-in account end with its
    // sign-out, not with the window.
    void closeWindow() {
        // There is no window yet on the first call, hence the check before the model is asked.
        if (_app && _app->model->isSignedIn())
            finish(_app->model->signOut(false));
        _app.reset();
    }
    // A window signed in to a new account of the real core, after `others`
    // accounts made before it on the same device.
    void signUp(int others = 0) {
        closeWindow();
        // The window is held in a local until its accounts are made. Helpers such as model() and
        // window() read _app, so they must not be used before the move at the end.
        auto app = std::make_unique<tvmtest::AppWindow>();
        // The loop runs others + 1 times. With others at 2 it makes "Other 1", "Other 2" and then
        // "Alice", signing out before each further account, so Alice is the one left signed in.
        for (int i = 0; i <= others; ++i) {
            if (app->model->isSignedIn())
                finish(app->model->signOut(true));
            const QString name =
                i == others ? QStringLiteral("Alice") : QStringLiteral("Other %1").arg(i + 1);
            finish(app->model->signUp(name, password, false));
        }
        _app = std::move(app);
        // The root path leaves the choice of screen to the router, and reaching the list of
        // secrets shows that the sign-in has taken effect.
        AppContext::go(QStringLiteral("/"));
        waitFor(QStringLiteral("/all-secrets"));
    }
    // The same window over a recording account handle instead of the core.
    std::shared_ptr<FakeAccountUser> signInFake() {
        closeWindow();
        _app = std::make_unique<tvmtest::AppWindow>();
        const AccountInfo account{QStringLiteral("0xfake"), QStringLiteral("Fake")};
        // The account has to be known in two places: in the model's list now, and in what the
        // fixture answers when the accounts are listed again, as after a deletion. A test that
        // stages a successful deletion replaces the second.
        model().accounts().replaceAll({account});
        // The account is captured by value because the function is kept in the fixture after this
        // method returns.
        fixture().listAccounts = [account] {
            return QtFuture::makeReadyFuture(std::vector<AccountInfo>{account});
        };
        auto fake = fixture().signInFake(account, &model());
        AppContext::go(QStringLiteral("/"));
        waitFor(QStringLiteral("/all-secrets"));
        // The handle is shared with the signed-in user, so answers staged on it by the test apply
        // to the calls the dialogs make.
        return fake;
    }

    // Opens a dialog through its opener and answers it.
    DangerZoneDialog *open(QCoro::Task<void> (*opener)(), const QString &key) {
        // The opener is started but not waited for, since the test has to answer the dialog while
        // it is open.
        detached(opener(), QStringLiteral("open a danger-zone dialog"));
        DangerZoneDialog *dialog = nullptr;
        const bool opened = QTest::qWaitFor([&] {
            dialog = tvmtest::shown<DangerZoneDialog>(window(), key);
            return dialog != nullptr;
        });
        // A dialog that does not appear ends the whole program, so callers may use the result
        // without a check.
        if (!opened)
            qFatal("the dialog %s never opened", qPrintable(key));
        return dialog;
    }
    // The dialog as its host places it, with the test's save dialog.
    DangerZoneDialog *openWithFiles(DangerZoneDialog *(*build)(User &, AppModel &, FileDialogs *),
                                    const QString &name) {
        // The dialog is built and pushed here because the openers take no arguments and so could
        // not be given the staged file dialogs. A user must be signed in.
        DialogRoute::push(name, DialogRoute::Kind::general,
                          build(*model().user(), model(), &_fileDialogs));
        DangerZoneDialog *dialog = nullptr;
        const bool opened = QTest::qWaitFor([&] {
            // The route's name leads to the dialog's key: "compact-account" is looked up as
            // "compact-account-dialog". Unlike open(), this returns null when the dialog does not
            // appear, and the caller has to check.
            dialog = tvmtest::shown<DangerZoneDialog>(window(), name + QStringLiteral("-dialog"));
            return dialog != nullptr;
        });
        return opened ? dialog : nullptr;
    }

    // Gives null when nothing shown in the dialog has the key, which is how the tests check that
    // something is absent as well as that it is there.
    template <typename T = QWidget> static T *in(QWidget *dialog, const QString &key) {
        return tvmtest::shown<T>(dialog, key);
    }
    // The steps share the key of their main button, so without a key this gives the button of
    // whichever step is showing. Wait for the step first, or the click may land on the one before.
    static QPushButton *button(QWidget *dialog,
                               const QString &key = QStringLiteral("form-submit")) {
        return in<QPushButton>(dialog, key);
    }
    static void type(QWidget *dialog, const QString &text) {
        // The field is waited for because a new step may still be putting its page together. Its
        // old text is replaced, so a second attempt does not add to the first.
        QLineEdit *field = nullptr;
        QTRY_VERIFY((field = in<QLineEdit>(dialog, QStringLiteral("password-input"))));
        tvmtest::retype(field, text);
    }
    // A step is known by the object name of its view; the name is empty while the flow has no
    // view.
    static QString step(DangerZoneDialog *dialog) {
        QWidget *view = dialog->flow()->stepView();
        return view ? view->objectName() : QString();
    }
    static void waitForStep(DangerZoneDialog *dialog, const QString &name) {
        // The name is waited for first and the visibility after it, because the widgets of a step
        // are looked up among those shown.
        QTRY_COMPARE_WITH_TIMEOUT(step(dialog), name, 10000);
        QTRY_VERIFY(dialog->flow()->stepView()->isVisible());
    }
    static QString bannerOf(QWidget *dialog) {
        // The messenger is looked up from the dialog's own page, so a message of the main window
        // behind it is not mistaken for the dialog's. No banner gives an empty text.
        Messenger *messenger = Messenger::of(dialog->findChild<QWidget *>("dialog-page"));
        QWidget *banner = messenger ? messenger->banner() : nullptr;
        return banner ? byKey<QLabel>(banner, QStringLiteral("message:text"))->text() : QString();
    }
    QString toastText(const char *kind) {
        // Toasts belong to the window and not to a dialog, so they can be read after the dialog
        // has closed. An empty text means that there is none of this kind.
        QWidget *toast = window()->findChild<QWidget *>(QString::fromLatin1(kind));
        return toast ? byKey<QLabel>(toast, QStringLiteral("message:text"))->text() : QString();
    }
    // Past the password step with the account's password.
    static void confirmPresence(DangerZoneDialog *dialog, const QString &typed = password) {
        // Submits the password without waiting for the verdict, so the same helper serves for a
        // wrong password, where the step stays and a banner appears.
        waitForStep(dialog, QStringLiteral("confirm-presence"));
        type(dialog, typed);
        button(dialog)->click();
    }
    // Starts the change from the confirmation step.
    static void start(DangerZoneDialog *dialog) {
        waitForStep(dialog, QStringLiteral("confirm-change"));
        // The button may be disabled for a while, for instance until the servers have answered. A
        // deletion also needs its switch turned on before this is called, or the wait runs out.
        QTRY_VERIFY(button(dialog) && button(dialog)->isEnabled());
        button(dialog)->click();
        waitForStep(dialog, QStringLiteral("try-change"));
    }
    // The done line, or the failure the change step shows instead.
    static QString doneText(QWidget *dialog) {
        // A failure is returned with a prefix instead of being left out, so a comparison with the
        // expected done line prints the reason. The text is empty while the change is still
        // running.
        if (QWidget *failed = in(dialog, QStringLiteral("change:failed")))
            return QStringLiteral("failed: ") +
                   byKey<QLabel>(failed, QStringLiteral("error-message:text"))->text();
        auto *label = in<QLabel>(dialog, QStringLiteral("change:done-text"));
        return label ? label->text() : QString();
    }
    static QString warningText(QWidget *dialog) {
        // An empty text stands for no warning, so the tests can compare both cases the same way.
        QWidget *warning = in(dialog, QStringLiteral("change:warning"));
        return warning ? warning->findChild<QLabel *>()->text() : QString();
    }
    // Through the password steps of a change-password dialog to its end.
    static void changePassword(DangerZoneDialog *dialog) {
        confirmPresence(dialog);
        waitForStep(dialog, QStringLiteral("choose-new-password"));
        // The page says how the other devices take the new password.
        auto *others = in<QLabel>(dialog, QStringLiteral("change-password:other-devices"));
        QVERIFY(others);
        QCOMPARE(others->text(),
                 QStringLiteral("Your other devices ask for the new password at their next sync."));
        type(dialog, newPassword);
        // The button is enabled only after the password has been judged strong enough, and that
        // verdict may take a moment.
        QTRY_VERIFY_WITH_TIMEOUT(button(dialog) && button(dialog)->isEnabled(), 10000);
        button(dialog)->click();
        waitForStep(dialog, QStringLiteral("confirm-new-password"));
        // The new password is typed a second time on its own step, and the change itself begins
        // only after the confirmation step that follows.
        type(dialog, newPassword);
        button(dialog)->click();
        start(dialog);
    }

private slots:
    void initTestCase() {
        // Set before the bridge is initialised, so that it is in the environment from the core
        // library's first call on.
        qputenv("TVM_KDF_PROFILE", "test");
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        CoreCalls::setInstance(&_calls);
    }
    void cleanupTestCase() {
        // The window goes first, while the recording calls are still registered, since its
        // sign-out may need them.
        closeWindow();
        CoreCalls::setInstance(nullptr);
    }
    void init() {
        // Qt Test runs this before each data row as well as each test, so no row sees the keyring
        // updates or the staged failure of another.
        _calls.updated.clear();
        _calls.failure.reset();
    }

    // The compaction walks every shared step: a wrong password keeps the
    // first one, an account without servers may start at once, and Done
    // closes the dialog.
    void compactAccountStepByStep() {
        signUp();
        DangerZoneDialog *dialog = open(&openCompactAccountDialog, "compact-account-dialog");
        // Only the first letter differs from the real password, "C" for "c". The step is checked
        // after the banner has appeared, when the verdict is known to be in.
        confirmPresence(dialog, QStringLiteral("Correct horse battery staple"));
        QTRY_COMPARE(bannerOf(dialog), QStringLiteral("Password is not correct"));
        QCOMPARE(step(dialog), QStringLiteral("confirm-presence"));

        confirmPresence(dialog);
        waitForStep(dialog, QStringLiteral("confirm-change"));
        // The new account has no servers, so there is nothing to check before the start and the
        // title of the server check is missing.
        QVERIFY(!in(dialog, QStringLiteral("server-check:title")));
        QCOMPARE(button(dialog)->text(), QStringLiteral("Compact account"));
        start(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(doneText(dialog), QStringLiteral("Account compaction finished."),
                                  10000);
        // After the change the main button is the one that closes the dialog. A compaction leaves
        // the account signed in, unlike a deletion.
        button(dialog)->click();
        QTRY_VERIFY(!tvmtest::shown(window(), QStringLiteral("compact-account-dialog")));
        QVERIFY(model().isSignedIn());
    }

    void anUnopenedKeptVersionIsToldBeforeItIsErased_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("compaction") << "compact";
        QTest::newRow("cipher change") << "cipher";
    }
    // A version kept from changes made on two devices that the person has
    // not opened here yet is warned of on the step that starts a change
    // erasing the folders' history; once opened, the step reads as before.
    // A deletion undone, which keeps nothing in the history, never warns.
    void anUnopenedKeptVersionIsToldBeforeItIsErased() {
        QFETCH(QString, change);
        signUp();
        User &user = *model().user();
        const Summary folder = user.folders().list().front();
        // The conflict is made up, commit and device included: the messages of the account are
        // enough to bring up the warning, so no second device or real history is needed here.
        const SyncConflict edits{.folderId = folder.id,
                                 .secretId = QUuid::createUuid(),
                                 .kind = SyncConflictKind::concurrentEdit,
                                 .commit = QStringLiteral("c0ffee"),
                                 .deviceId = QStringLiteral("laptop")};
        // The undone deletion is a copy with a different kind and a secret of its own, so its
        // message cannot be confused with that of the edits.
        SyncConflict undone = edits;
        undone.kind = SyncConflictKind::deleteUndone;
        undone.secretId = QUuid::createUuid();
        finish(
            MessageBuilder::instance().conflict(user.messages(), undone, QStringLiteral("Pier")));
        // Opens the dialog anew and takes it as far as the confirmation step. Only the cipher
        // change has a page of choices in between, where another cipher must be picked before the
        // button does anything.
        const auto reachConfirm = [this, &change]() -> DangerZoneDialog * {
            DangerZoneDialog *dialog =
                change == QLatin1String("compact")
                    ? open(&openCompactAccountDialog, "compact-account-dialog")
                    : open(&openUpdateCipherDialog, "update-cipher-dialog");
            confirmPresence(dialog);
            if (change == QLatin1String("cipher")) {
                QWidget *choice = nullptr;
                // A plain wait is used because the check macros return without a value, which a
                // function returning a pointer does not allow. The caller checks for null instead.
                if (!QTest::qWaitFor([&] { return (choice = in(dialog, "select-cipher")); }, 10000))
                    return nullptr;
                QTest::mouseClick(byKey<RadioMenuTile>(choice, "cipher:aes-gcm-256"),
                                  Qt::LeftButton);
                button(choice)->click();
            }
            waitForStep(dialog, QStringLiteral("confirm-change"));
            return dialog;
        };
        const auto closeDialog = [this](DangerZoneDialog *dialog) {
            // The next dialog opens under the same key, so this one has to be destroyed first or
            // the search could find it again.
            QPointer<DangerZoneDialog> closing(dialog);
            QVERIFY(DialogRoute::closeFrom(dialog));
            QTRY_VERIFY(!closing);
        };

        // First pass: the undone deletion is the only message, and there must be no warning.
        DangerZoneDialog *dialog = reachConfirm();
        QVERIFY(dialog);
        QVERIFY(!in(dialog, QStringLiteral("danger-zone:unseen-versions")));
        closeDialog(dialog);

        // Second pass: a concurrent edit has been added and its version has not been opened, so
        // the warning must appear.
        finish(
            MessageBuilder::instance().conflict(user.messages(), edits, QStringLiteral("Harbour")));
        const QString key = MessageBuilder::conflictKey(edits);
        dialog = reachConfirm();
        QVERIFY(dialog);
        QWidget *warning = in(dialog, QStringLiteral("danger-zone:unseen-versions"));
        QVERIFY(warning);
        QCOMPARE(warning->findChild<QLabel *>()->text(),
                 QStringLiteral("Some versions kept after changes on two devices have not been "
                                "opened yet. This change erases them from the folders' event "
                                "history."));
        // Told, not barred: the person may still go on.
        QTRY_VERIFY(button(dialog) && button(dialog)->isEnabled());
        closeDialog(dialog);

        // Third pass: marking the version as seen is the only difference from the second, so the
        // missing warning can be put down to it.
        finish(MessageBuilder::versionSeen(user.messages(), key));
        dialog = reachConfirm();
        QVERIFY(dialog);
        QVERIFY(!in(dialog, QStringLiteral("danger-zone:unseen-versions")));
        closeDialog(dialog);
    }

    // A wrong password's banner pushes the page down: the account box at its
    // top and the password field stay uncovered, at either width.
    void theWrongPasswordBannerCoversNothing_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 767;
        QTest::newRow("wide") << 1200;
    }
    void theWrongPasswordBannerCoversNothing() {
        QFETCH(int, width);
        signUp();
        // The width is set before the dialog opens, so the dialog is laid out for it from the
        // start.
        window()->resize(width, 700);
        DangerZoneDialog *dialog = open(&openDeleteAccountDialog, "delete-account-dialog");
        confirmPresence(dialog, QStringLiteral("Correct horse battery staple"));
        QTRY_COMPARE(bannerOf(dialog), QStringLiteral("Password is not correct"));
        // The banner's text has just been compared, so the messenger and its banner are there to
        // be used.
        QWidget *banner = Messenger::of(dialog->findChild<QWidget *>("dialog-page"))->banner();
        // The banner and the widgets it might cover have different parents, so their own positions
        // cannot be compared. Both are brought into the window's coordinates first.
        const auto inWindow = [this](const QWidget *widget) {
            return QRect(widget->mapTo(window(), QPoint()), widget->size());
        };
        for (const char *key : {"current-account", "password-input"}) {
            QWidget *covered = in(dialog, QString::fromLatin1(key));
            QVERIFY(covered);
            // The check is repeated because the page may still be moving down when the banner
            // appears. The key is printed on failure to tell which widget was covered.
            QTRY_VERIFY2(!inWindow(banner).intersects(inWindow(covered)), key);
        }
    }

    // The main road: a new account changes its password through the dialog,
    // signs in with it (never with the old one), and is deleted, which leaves
    // the device without accounts.
    void changePasswordThenDeleteTheAccount() {
        signUp();
        const QString address = model().user()->address();
        DangerZoneDialog *dialog = open(&openChangePasswordDialog, "change-password-dialog");
        confirmPresence(dialog);
        waitForStep(dialog, QStringLiteral("choose-new-password"));
        type(dialog, QStringLiteral("weak"));
        // The pause gives the strength check time to answer. Looked at right away, the button
        // would be disabled whatever the verdict turned out to be.
        QTest::qWait(200);
        QVERIFY(!button(dialog)->isEnabled());
        type(dialog, newPassword);
        QTRY_VERIFY_WITH_TIMEOUT(button(dialog) && button(dialog)->isEnabled(), 10000);
        button(dialog)->click();
        waitForStep(dialog, QStringLiteral("confirm-new-password"));
        // Letter case counts.
        type(dialog, newPassword.toLower());
        button(dialog)->click();
        QTRY_COMPARE(bannerOf(dialog), QStringLiteral("Password is not correct"));
        QCOMPARE(step(dialog), QStringLiteral("confirm-new-password"));
        type(dialog, newPassword);
        button(dialog)->click();
        start(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(doneText(dialog), QStringLiteral("Account password was changed."),
                                  10000);
        QCOMPARE(warningText(dialog), QString());
        // One address in the list means that the keyring's copy was updated once for this account
        // and for no other.
        QCOMPARE(_calls.updated, QStringList{address});
        button(dialog)->click();

        finish(model().signOut(true));
        // The old password is tried first and must fail; the new one then signs in, and the rest
        // of the test works in that session.
        QVERIFY(!finish(signsIn(&model(), address, password)));
        QVERIFY(finish(signsIn(&model(), address, newPassword)));
        AppContext::go(QStringLiteral("/"));
        waitFor(QStringLiteral("/all-secrets"));

        dialog = open(&openDeleteAccountDialog, "delete-account-dialog");
        // The presence check now has to accept the new password, which shows that the dialogs go
        // by the account's current one.
        confirmPresence(dialog, newPassword);
        waitForStep(dialog, QStringLiteral("confirm-change"));
        // Nothing starts before the consequences are acknowledged.
        QVERIFY(!button(dialog)->isEnabled());
        auto *acknowledge = in<LabeledSwitch>(dialog, QStringLiteral("accept-consequences"));
        // The switch is turned on, off and on again, and the button follows it each time, so
        // taking the acknowledgement back bars the start again.
        QTest::mouseClick(acknowledge, Qt::LeftButton);
        QVERIFY(button(dialog)->isEnabled());
        QTest::mouseClick(acknowledge, Qt::LeftButton);
        QVERIFY(!button(dialog)->isEnabled());
        QTest::mouseClick(acknowledge, Qt::LeftButton);
        start(dialog);
        // The account was the only one on the device, so the router goes to the launch page. The
        // toast is read after the dialog has gone.
        waitFor(QStringLiteral("/launch"));
        QVERIFY(!model().isSignedIn());
        QVERIFY(model().accounts().isEmpty());
        QTRY_VERIFY(!tvmtest::shown(window(), QStringLiteral("delete-account-dialog")));
        QCOMPARE(toastText("toast:success"), QStringLiteral("Account deleted"));
    }

    // The password's copies outside the core library follow the change; a
    // copy that cannot follow is a warning on the done line, never a failure.
    void changePasswordCopies_data() {
        QTest::addColumn<bool>("deviceSignin");
        QTest::addColumn<bool>("ownerAllows");
        QTest::addColumn<QString>("keyringFailure");
        QTest::addColumn<QString>("stored"); // "old", "new" or "" (nothing stored)
        QTest::addColumn<QString>("warning");
        const QString unable = QStringLiteral(
            "Unable to store account password on this device, TouchID, FaceID or passcode "
            "must be enabled.");
        // Each row gives the two switches, the staged keyring error, what the device storage
        // should hold at the end and the warning. In "owner refuses" the old password stays
        // stored, but device sign-in ends up off, so it is no longer used for signing in.
        QTest::newRow("device sign-in off") << false << true << ""
                                            << ""
                                            << "";
        QTest::newRow("device sign-in on") << true << true << ""
                                           << "new"
                                           << "";
        QTest::newRow("owner refuses") << true << false << ""
                                       << "old" << unable;
        QTest::newRow("keyring fails") << false << true << "The keyring is locked"
                                       << ""
                                       << "The keyring is locked";
    }
    void changePasswordCopies() {
        QFETCH(bool, deviceSignin);
        QFETCH(bool, ownerAllows);
        QFETCH(QString, keyringFailure);
        QFETCH(QString, stored);
        QFETCH(QString, warning);
        signUp();
        const QString address = model().user()->address();
        AuthenticationPreference &authentication = model().authPreferences().authentication();
        if (deviceSignin) {
            finish(authentication.setDeviceSigninEnabled(address, true));
            // The storage starts with the old password, as it would after an earlier sign-in, so a
            // copy that was replaced can be told from one left alone.
            fixture().storage.entries.insert(address, password);
        }
        // One answer is staged for the owner's prompt. In the rows without device sign-in it makes
        // no difference to what is expected.
        fixture().localAuthentication.answers = {ownerAllows};
        if (!keyringFailure.isEmpty())
            _calls.failure = keyringFailure;

        DangerZoneDialog *dialog = open(&openChangePasswordDialog, "change-password-dialog");
        changePassword(dialog);
        // The stored copy is settled before the done line shows.
        QTRY_VERIFY_WITH_TIMEOUT(!doneText(dialog).isEmpty(), 10000);
        QVERIFY(!in(dialog, QStringLiteral("change:failed")));
        QCOMPARE(warningText(dialog), warning);
        // "new" and "old" stand for the two passwords. Anything else becomes an empty string,
        // which is also what the storage gives for an address it does not hold.
        const QString expected = stored == QStringLiteral("new")   ? newPassword
                                 : stored == QStringLiteral("old") ? password
                                                                   : QString();
        QCOMPARE(fixture().storage.entries.value(address), expected);
        // Device sign-in stays on only if it was on before and the owner agreed to store the new
        // password. In the row with the refusal this is true && false, so false.
        QCOMPARE(finish(authentication.getDeviceSigninEnabled(address)),
                 deviceSignin && ownerAllows);
        // The keyring update is expected once in all rows, including the one where it throws,
        // because the address is recorded before the failure.
        QCOMPARE(_calls.updated, QStringList{address});
        // The password has changed whatever became of its copies.
        finish(model().signOut(true));
        QVERIFY(finish(signsIn(&model(), address, newPassword)));
    }

    // The choice of cipher and key derivation against what the identity
    // folder uses now: Next, the confirmation's lines and what goes to the
    // core library.
    void updateCipherChoices_data() {
        QTest::addColumn<int>("current"); // Cipher
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("sentCipher");
        QTest::addColumn<int>("sentKdf"); // -1: none
        const int chacha = int(Cipher::xChaCha20Poly1305);
        const int aes = int(Cipher::aesGcm256);
        // The cipher is sent in any case, even when only the key derivation changes, while an
        // unchanged key derivation is sent as none, written here as -1.
        QTest::newRow("cipher only")
            << chacha << QStringList{"cipher:aes-gcm-256"} << true
            << QStringList{"Encryption cipher: X_CHACHA20_POLY1305 -> AES_GCM_256"} << aes << -1;
        QTest::newRow("key derivation only")
            << chacha << QStringList{"kdf:balloon_hash"} << true
            << QStringList{"Key derivation: ARGON_2_ID -> BALLOON_HASH"} << chacha
            << int(KeyDerivation::balloonHash);
        QTest::newRow("both")
            << chacha << QStringList{"kdf:balloon_hash", "cipher:aes-gcm-256"} << true
            << QStringList{"Encryption cipher: X_CHACHA20_POLY1305 -> AES_GCM_256",
                           "Key derivation: ARGON_2_ID -> BALLOON_HASH"}
            << aes << int(KeyDerivation::balloonHash);
        // The taps lead away from the current pair and back to it, so Next must be disabled. The
        // test stops there, and the last two values of the row are not looked at.
        QTest::newRow("changed back") << chacha
                                      << QStringList{"cipher:aes-gcm-256", "kdf:balloon_hash",
                                                     "kdf:argon2_id", "cipher:x_chacha20_poly1305"}
                                      << false << QStringList{} << 0 << -1;
        // The current cipher is not among the choices, so picking an offered one counts as a
        // change although no cipher was selected before.
        QTest::newRow("from x25519")
            << int(Cipher::x25519) << QStringList{"cipher:x_chacha20_poly1305"} << true
            << QStringList{"Encryption cipher: X25519 -> X_CHACHA20_POLY1305"} << chacha << -1;
    }
    void updateCipherChoices() {
        QFETCH(int, current);
        QFETCH(QStringList, taps);
        QFETCH(bool, next);
        QFETCH(QStringList, lines);
        QFETCH(int, sentCipher);
        QFETCH(int, sentKdf);
        std::shared_ptr<FakeAccountUser> fake = signInFake();
        fake->answer("verify", true);
        // The dialog compares the choice with this summary. The key derivation is the same in all
        // rows; only the cipher comes from the row.
        Summary identity;
        identity.cipher = Cipher(current);
        identity.kdf = KeyDerivation::argon2Id;
        fake->answer("identityFolderSummary", identity);
        // The folders as they read after the change.
        Summary documents = identity;
        documents.id = QUuid::createUuid();
        documents.name = QStringLiteral("Documents");
        documents.flags = FolderFlags::Default;
        fake->answer("loadFolders", std::vector<Summary>{documents});

        DangerZoneDialog *dialog = open(&openUpdateCipherDialog, "update-cipher-dialog");
        confirmPresence(dialog);
        QTRY_VERIFY(in(dialog, QStringLiteral("select-cipher")));
        QWidget *choice = in(dialog, QStringLiteral("select-cipher"));
        // A cipher that is never offered is shown as no choice at all.
        const bool offered = Cipher(current) != Cipher::x25519;
        QCOMPARE(byKey<RadioMenuTile>(choice, "cipher:x_chacha20_poly1305")->isSelected(), offered);
        QVERIFY(!byKey<RadioMenuTile>(choice, "cipher:aes-gcm-256")->isSelected());
        QVERIFY(byKey<RadioMenuTile>(choice, "kdf:argon2_id")->isSelected());
        // Nothing has been changed yet, so there is nothing to go on with.
        QVERIFY(!button(choice)->isEnabled());
        for (const QString &tap : taps)
            QTest::mouseClick(byKey<RadioMenuTile>(choice, tap), Qt::LeftButton);
        QCOMPARE(button(choice)->isEnabled(), next);
        if (!next)
            return;
        button(choice)->click();
        waitForStep(dialog, QStringLiteral("confirm-change"));
        QStringList shown;
        // The lines are numbered from 0, and the loop ends at the first number not shown.
        // Comparing whole lists then finds a missing line as well as one too many.
        for (int i = 0; QWidget *pair = in(dialog, QStringLiteral("cipher-change:%1").arg(i));
             ++i) {
            auto *info = qobject_cast<InfoPair *>(pair);
            shown << info->label()->text() + QStringLiteral(": ") + info->value()->text();
        }
        QCOMPARE(shown, lines);
        QCOMPARE(button(dialog)->text(), QStringLiteral("Update cipher"));
        start(dialog);
        QTRY_COMPARE(doneText(dialog), QStringLiteral("Encryption cipher was updated."));
        const auto calls = fake->callsTo("changeCipher");
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].argument<QString>(0), password);
        QCOMPARE(int(calls[0].argument<Cipher>(1)), sentCipher);
        // An absent key derivation becomes -1, so it can be compared with the row's plain number.
        const auto kdf = calls[0].argument<std::optional<KeyDerivation>>(2);
        QCOMPARE(kdf ? int(*kdf) : -1, sentKdf);
        // The folders are read again after the change.
        QCOMPARE(fake->methods().mid(fake->methods().indexOf("changeCipher") + 1, 1),
                 QStringList{"loadFolders"});
    }

    void updateCipherOnTheCore() {
        signUp();
        DangerZoneDialog *dialog = open(&openUpdateCipherDialog, "update-cipher-dialog");
        confirmPresence(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(in(dialog, QStringLiteral("select-cipher")), 10000);
        QWidget *choice = in(dialog, QStringLiteral("select-cipher"));
        QTest::mouseClick(byKey<RadioMenuTile>(choice, "cipher:aes-gcm-256"), Qt::LeftButton);
        button(choice)->click();
        // No wait is needed before this, as start() itself waits for the confirmation step.
        start(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(doneText(dialog),
                                  QStringLiteral("Encryption cipher was updated."), 20000);
        const QList<Summary> folders = model().user()->folders().list();
        QVERIFY(!folders.isEmpty());
        // The folders are read from the model, so this shows both that the core converted them and
        // that the user's list was refreshed after the change.
        for (const Summary &folder : folders)
            QCOMPARE(int(folder.cipher), int(Cipher::aesGcm256));
    }

    // A cipher change left while it runs (Escape, the back arrow) goes on,
    // and its outcome is still said: a toast once the dialog has gone.
    void aChangeLeftWhileRunningStillTellsItsOutcome_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("back arrow") << false;
    }
    void aChangeLeftWhileRunningStillTellsItsOutcome() {
        QFETCH(bool, escape);
        std::shared_ptr<FakeAccountUser> fake = signInFake();
        fake->answer("verify", true);
        Summary identity;
        identity.cipher = Cipher::xChaCha20Poly1305;
        identity.kdf = KeyDerivation::argon2Id;
        fake->answer("identityFolderSummary", identity);
        fake->answer("loadFolders", std::vector<Summary>{});
        // The held call stays unanswered until the test finishes it, which keeps the change
        // running while the dialog is being left.
        auto held = fake->hold<void>("changeCipher");
        DangerZoneDialog *dialog = open(&openUpdateCipherDialog, "update-cipher-dialog");
        confirmPresence(dialog);
        QTRY_VERIFY(in(dialog, QStringLiteral("select-cipher")));
        QWidget *choice = in(dialog, QStringLiteral("select-cipher"));
        QTest::mouseClick(byKey<RadioMenuTile>(choice, "cipher:aes-gcm-256"), Qt::LeftButton);
        button(choice)->click();
        start(dialog);
        QVERIFY(in(dialog, QStringLiteral("change:running")));
        if (escape) {
            QWidget *focus = QApplication::focusWidget();
            // A real key press goes to the widget with the focus and passes upwards from there. If
            // the focus is outside the dialog, the key is sent to the dialog itself.
            QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("back")),
                              Qt::LeftButton);
        }
        QTRY_VERIFY(!tvmtest::shown(window(), QStringLiteral("update-cipher-dialog")));
        // The dialog has gone but the call is still held, so there must be no word of success yet.
        // It appears only after the call ends.
        QCOMPARE(toastText("toast:success"), QString());
        held->finish();
        QTRY_COMPARE(toastText("toast:success"), QStringLiteral("Encryption cipher was updated."));
        // Leaving the dialog neither repeated the change nor started a second one.
        QCOMPARE(fake->callsTo("changeCipher").size(), size_t(1));
    }

    // Directory servers: every one answering lets the change start; one that
    // is gone stops it until a new round has every server answering.
    void serverCheckGatesTheStart() {
        signUp();
        const QString first = _files.filePath(QStringLiteral("server-one"));
        const QString second = _files.filePath(QStringLiteral("server-two"));
        QVERIFY(QDir().mkpath(first));
        QVERIFY(QDir().mkpath(second));
        finish(model().user()->addServer(QUrl::fromLocalFile(first).toString()));
        finish(model().user()->addServer(QUrl::fromLocalFile(second).toString()));
        QCOMPARE(model().user()->servers().list().size(), size_t(2));
        // The servers hold the account once it has synced with them.
        finish(model().user()->syncAll());
        const QString away = second + QStringLiteral("-away");
        // Renaming one of the two directories makes that server fail while the other still
        // answers, so the check has one good and one bad result.
        QVERIFY(QDir().rename(second, away));

        DangerZoneDialog *dialog = open(&openCompactAccountDialog, "compact-account-dialog");
        confirmPresence(dialog);
        waitForStep(dialog, QStringLiteral("confirm-change"));
        auto *check = dialog->findChild<ServerAvailabilityCheck *>();
        QVERIFY(check);
        // The round must be over before the button is looked at, since it is disabled during the
        // round too and would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!check->isAsking(), 30000);
        QVERIFY(!button(dialog)->isEnabled());
        QVERIFY(in(dialog, QStringLiteral("servers-not-responding")));

        QVERIFY(QDir().rename(away, second));
        check->retryButton()->click();
        // Checked without waiting: the click itself has to begin the new round, bar the start and
        // clear the old failure, before an answer can come in.
        QVERIFY(check->isAsking());
        QVERIFY(!button(dialog)->isEnabled());
        QVERIFY(!in(dialog, QStringLiteral("servers-not-responding")));
        QTRY_VERIFY_WITH_TIMEOUT(!check->isAsking(), 30000);
        // The results are gone through one by one so that a failure names the server and its
        // error, where the disabled button alone would not tell.
        for (const auto &[server, answer] : check->collected().results())
            QVERIFY2(!answer.hasError(), qPrintable(server.url + QStringLiteral(": ") +
                                                    ErrorMessage::messageOf(answer.error())));
        QVERIFY(button(dialog)->isEnabled());
        QVERIFY(!in(dialog, QStringLiteral("servers-not-responding")));
    }

    // The backup offer: a cancelled save changes nothing, a place that
    // cannot be written brings the offer back with the failure and no file,
    // and a written archive is the account's.
    void backupBeforeTheChange() {
        signUp();
        const QString address = model().user()->address();
        DangerZoneDialog *dialog =
            openWithFiles(&DangerZoneDialogs::compactAccount, QStringLiteral("compact-account"));
        QVERIFY(dialog);
        confirmPresence(dialog);
        waitForStep(dialog, QStringLiteral("confirm-change"));

        // The answer is staged before the click, because the request for a file name comes out of
        // it.
        _fileDialogs.answerCancel();
        button(dialog, QStringLiteral("backup:export"))->click();
        QTRY_VERIFY(_fileDialogs.allAnswered());
        // The dialog gets a moment to act on the cancelled save. Without it, the offer could be
        // found simply because nothing had happened yet.
        QTest::qWait(50);
        QVERIFY(in(dialog, QStringLiteral("backup:offer")));
        QCOMPARE(_fileDialogs.requests().back().suggestedName, address + QStringLiteral(".zip"));

        // A folder stands where the archive would go.
        const QString unwritable = _files.filePath(QStringLiteral("taken"));
        QVERIFY(QDir().mkpath(unwritable));
        // The listing includes hidden entries, so a partly written or temporary file left beside
        // the target would show up when the two listings are compared.
        const QStringList before = QDir(_files.path()).entryList(QDir::AllEntries | QDir::Hidden);
        _fileDialogs.answer(unwritable);
        button(dialog, QStringLiteral("backup:export"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!bannerOf(dialog).isEmpty(), 10000);
        QTRY_VERIFY(in(dialog, QStringLiteral("backup:offer")));
        QVERIFY(QFileInfo(unwritable).isDir());
        QCOMPARE(QDir(_files.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        // The folder in the way must still be a folder, and the export must not have put the
        // archive inside it.
        QVERIFY(QDir(unwritable).isEmpty());

        const QString archive = _files.filePath(QStringLiteral("backup.zip"));
        _fileDialogs.answer(archive);
        button(dialog, QStringLiteral("backup:export"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(in(dialog, QStringLiteral("backup:exported")), 20000);
        QFile written(archive);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The written file is read back through the core library, and the address in it must be
        // this account's, so a file that merely exists is not enough.
        const Inventory inventory = finish(inventoryOf(written.readAll()));
        QCOMPARE(inventory.address, address);
        // The change is still to be started.
        QVERIFY(button(dialog)->isEnabled());
    }

    // After the deletion the router chooses the first screen from the
    // accounts left on the device.
    void deleteChoosesTheFirstScreen_data() {
        QTest::addColumn<int>("others");
        QTest::addColumn<QString>("landing"); // "{other}": the other account's sign-in page
        QTest::newRow("only account") << 0 << "/launch";
        QTest::newRow("one of two") << 1 << "{other}";
        QTest::newRow("one of three") << 2 << "/accounts";
    }
    void deleteChoosesTheFirstScreen() {
        QFETCH(int, others);
        QFETCH(QString, landing);
        signUp(others);
        const QString address = model().user()->address();
        // A stored password is put in place so that its removal with the account can be seen at
        // the end.
        fixture().storage.entries.insert(address, password);
        // The address is created at sign-up, so the data row can only hold a mark for it. The mark
        // is replaced here with the first address in the model's list, before the deletion changes
        // that list.
        if (landing == QStringLiteral("{other}"))
            landing = QStringLiteral("/accounts/") + model().accounts().list().first().address;

        DangerZoneDialog *dialog = open(&openDeleteAccountDialog, "delete-account-dialog");
        confirmPresence(dialog);
        waitForStep(dialog, QStringLiteral("confirm-change"));
        // The switch has to be on before start(), which waits for the button to be enabled.
        QTest::mouseClick(in(dialog, QStringLiteral("accept-consequences")), Qt::LeftButton);
        start(dialog);
        waitFor(landing);
        QVERIFY(!model().isSignedIn());
        // With others at 2, three accounts were made and two must be left. The addresses are
        // compared too, so that it is the right account that went.
        QCOMPARE(model().accounts().list().size(), others);
        for (const AccountInfo &account : model().accounts().list())
            QVERIFY(account.address != address);
        // The model's list could be right while the files remain, so the core library is asked as
        // well.
        const std::vector<AccountInfo> listed = finish(accountsOnDisk());
        QCOMPARE(int(listed.size()), others);
        // The stored password went with the account, without asking the owner.
        QTRY_VERIFY(!fixture().storage.entries.contains(address));
        QVERIFY(fixture().localAuthentication.prompts.isEmpty());
    }

    // A keyring that cannot be used holds no password of an account that
    // never turned device sign-in on: its deletion reports nothing more.
    void deleteWithAKeyringThatCannotBeUsed_data() {
        QTest::addColumn<bool>("deviceSignin");
        QTest::newRow("device sign-in off") << false;
        QTest::newRow("device sign-in on") << true;
    }
    void deleteWithAKeyringThatCannotBeUsed() {
        QFETCH(bool, deviceSignin);
        signUp();
        const QString address = model().user()->address();
        DangerZoneDialog *dialog = open(&openDeleteAccountDialog, "delete-account-dialog");
        confirmPresence(dialog);
        waitForStep(dialog, QStringLiteral("confirm-change"));
        // Device sign-in is turned on, and the storage made to fail, only after the password step,
        // so that step runs the same way in both rows.
        if (deviceSignin)
            finish(
                model().authPreferences().authentication().setDeviceSigninEnabled(address, true));
        fixture().storage.failing = true;
        // The counter starts from zero here, so what it shows later belongs to this deletion.
        fixture().storage.removals = 0;
        QTest::mouseClick(in(dialog, QStringLiteral("accept-consequences")), Qt::LeftButton);
        start(dialog);
        waitFor(QStringLiteral("/launch"));
        // The removal is tried once in both rows. What differs is whether its failure is shown: an
        // error toast with device sign-in on, nothing but the success otherwise.
        QTRY_COMPARE(fixture().storage.removals, 1);
        if (deviceSignin) {
            QTRY_VERIFY(toastText("toast:error").contains(QStringLiteral("keyring")));
        } else {
            // Events still waiting are handled first, so that an error toast on its way would be
            // there to be seen.
            QCoreApplication::processEvents();
            QCOMPARE(toastText("toast:error"), QString());
            QCOMPARE(toastText("toast:success"), QStringLiteral("Account deleted"));
        }
        // The storage works again from here on, so the later closing of this window does not run
        // into the staged failure.
        fixture().storage.failing = false;
    }

    // A deletion staged on a recording handle: it may fail with the account
    // still there, fail after the account went, or end after the dialog was
    // closed; the change is started once whatever the flow is told.
    void deleteOutcomes_data() {
        QTest::addColumn<QString>("outcome"); // "fails", "fails after deleting", "deletes"
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("fails") << "fails" << false;
        QTest::newRow("fails after deleting") << "fails after deleting" << false;
        QTest::newRow("deletes after the dialog closed") << "deletes" << true;
    }
    void deleteOutcomes() {
        QFETCH(QString, outcome);
        QFETCH(bool, closeFirst);
        std::shared_ptr<FakeAccountUser> fake = signInFake();
        fake->answer("verify", true);
        auto held = fake->hold<void>("deleteAccount");
        // What the device lists after the call tells the two failures apart: in "fails" the
        // account is still there, in the other outcomes the list is empty.
        if (outcome != QStringLiteral("fails"))
            fixture().listAccounts = [] {
                return QtFuture::makeReadyFuture(std::vector<AccountInfo>{});
            };

        DangerZoneDialog *dialog = open(&openDeleteAccountDialog, "delete-account-dialog");
        confirmPresence(dialog);
        waitForStep(dialog, QStringLiteral("confirm-change"));
        QTest::mouseClick(in(dialog, QStringLiteral("accept-consequences")), Qt::LeftButton);
        AutoLock &lock = model().authPreferences().autoLock();
        // Remembered before the start so that the lock can be compared with its earlier state
        // after a failure, whether it was running then or not.
        const bool lockWasRunning = lock.isRunning();
        start(dialog);
        QVERIFY(in(dialog, QStringLiteral("change:running")));
        // The inactivity lock stands still while the change runs.
        QVERIFY(!lock.isRunning());
        // The account model notifying refreshes the flow, never the change.
        model().user()->notifyListeners();
        dialog->flow()->refresh();
        // One recorded call after a notification and a refresh shows that rebuilding the running
        // step does not start the deletion again.
        QCOMPARE(fake->callsTo("deleteAccount").size(), size_t(1));
        if (closeFirst) {
            // The dialog is left while the call is held, so the outcome has to reach the user
            // without it: the window must still go to the launch page and show the toast.
            dialog->findChild<QAbstractButton *>(QStringLiteral("back"))->click();
            QTRY_VERIFY(!tvmtest::shown(window(), QStringLiteral("delete-account-dialog")));
        }
        if (outcome == QStringLiteral("deletes")) {
            held->finish();
        } else {
            const QString failure = outcome == QStringLiteral("fails")
                                        ? QStringLiteral("The disk is full")
                                        : QStringLiteral("The account was deleted, but some of "
                                                         "its files could not be removed");
            // The exception is stored before the call is finished, because those waiting for it
            // look at the result as soon as it ends.
            held->setException(std::make_exception_ptr(CoreLibError(failure)));
            held->finish();
        }
        // A deletion that fails with the account still listed keeps the dialog open with the
        // reason, leaves the user signed in and puts the lock back as it was.
        if (outcome == QStringLiteral("fails")) {
            QTRY_VERIFY(in(dialog, QStringLiteral("change:failed")));
            QVERIFY(in<QLabel>(dialog, QStringLiteral("error-message:text"))
                        ->text()
                        .contains(QStringLiteral("The disk is full")));
            QVERIFY(model().isSignedIn());
            QCOMPARE(model().accounts().list().size(), 1);
            QCOMPARE(lock.isRunning(), lockWasRunning);
            return;
        }
        // The other two outcomes end alike, signed out and without accounts, even if the call
        // itself reported an error.
        waitFor(QStringLiteral("/launch"));
        QVERIFY(!model().isSignedIn());
        QVERIFY(model().accounts().isEmpty());
        QTRY_VERIFY(!tvmtest::shown(window(), QStringLiteral("delete-account-dialog")));
        // The toast is where they differ: files left behind are told as an error, and a plain
        // deletion as a success.
        if (outcome == QStringLiteral("fails after deleting"))
            QTRY_VERIFY(toastText("toast:error").contains(QStringLiteral("could not be removed")));
        else
            QCOMPARE(toastText("toast:success"), QStringLiteral("Account deleted"));
    }
};

TVM_TEST_MAIN(DangerZoneTest)

} // namespace tst_danger_zone
#include "tst_danger_zone.moc"
