// The authentication page, signed in to a real account of the core library,
// with the device's secure storage and owner verification faked.

#include "FakePreferenceStore.h"
#include "SettingsWindow.h"

#include "controls/AsyncSnapshotError.h"
#include "controls/Messenger.h"
#include "controls/SwitchMark.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "forms/VerifyPassphraseForm.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "forms/dialogs/VerifyPasswordDialog.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/build/PackageData.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/PreferenceKeys.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"
#include "settings/SwitchSetting.h"
#include "settings/security/AuthStateLoader.h"
#include "settings/security/AuthenticationView.h"
#include "settings/security/DeviceSigninSetting.h"

#include "TestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "TestEntries.h"

namespace tst_settings_authentication {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::SettingsWindow;

namespace {

const QString password = SettingsWindow::password;
// These are object names: row() and find() look the switches up by them, and the tests also
// compare them with the names collected from the page.
const QString deviceKey = QStringLiteral("settings:security:device-signin");
const QString multiFactorKey = QStringLiteral("settings:security:multi-factor-signin");
const QString deviceVerificationKey = QStringLiteral("settings:security:device-verification");
const QString requireKey = QStringLiteral("settings:security:require-password");

} // namespace

// Works the switches of the authentication page against fakes that record what they were asked. A
// click may open the password dialog, prompt the device's owner, change the secure storage and
// write a preference, and the row then emits settled. Tests therefore queue the owner's answers
// first, click, answer the dialog if one is due, wait for settled, and compare the switch, the
// storage and the stored preference. Window, account and fakes are shared by all tests, and init()
// brings them back to a known state.
class AuthenticationSettingsTest : public QObject {
    Q_OBJECT

private:
    // Owns the window, the model and the fixture with the fakes, so the pointers below and the
    // references the helpers return are good only until cleanupTestCase.
    std::unique_ptr<SettingsWindow> _app;
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;

    User &user() { return *_model->user(); }
    QString address() { return user().address(); }
    FakeSecureStorage &storage() { return _app->app->fixture->storage; }
    FakeLocalAuthentication &owner() { return _app->app->fixture->localAuthentication; }
    AuthenticationPreference &preference() {
        return _model->authPreferences().authentication();
    }

    QWidget *find(const QString &key) { return _app->find(key); }
    SwitchSetting *row(const QString &key) { return tvmtest::shown<SwitchSetting>(_window, key); }
    // Null when no such dialog is open, which the tests use to show that no password was asked
    // for.
    DialogRoute *verifyDialog() {
        return _window->findChild<DialogRoute *>(QStringLiteral("verify-password"));
    }
    // Asks the preference store rather than the switch. A key that was never written counts as
    // off.
    bool storedPreference(const QString &key) {
        return finish(AccountPreferences::instance().getBool(address(), key)).value_or(false);
    }

    // The page made afresh, once its state has been read.
    void openPage() {
        // Waits for the verification section because it is there in each case; the sign-in section
        // is left out on a device that cannot verify its owner.
        _app->openPage(QStringLiteral("/settings/security/authentication"),
                       QStringLiteral("settings:security:verification"));
    }

    // A click where the person would click: through the window, so that a
    // row that takes no pointer input lets it fall through.
    void clickThroughWindow(QWidget *target) {
        // A click sent to a widget by QTest goes straight to that widget, even if it is
        // transparent to the mouse. Sent to the window at the mapped position, it goes through
        // Qt's own search for the widget under the pointer.
        const QPoint at = target->mapTo(_window, target->rect().center());
        QTest::mouseClick(_window->windowHandle(), Qt::LeftButton, {}, at);
    }

    // Answers the verify-password dialog with the password, or cancels it.
    void answerVerification(bool pass) {
        // The dialog opens some time after the click, so it is awaited before its pointer is
        // taken.
        QTRY_VERIFY(verifyDialog());
        DialogRoute *route = verifyDialog();
        if (pass) {
            auto *dialog = route->findChild<VerifyPasswordDialog *>();
            // The dialog can exist before its password form does, and the chain of calls below
            // needs both the identity part and the form.
            QTRY_VERIFY(dialog->identity() && dialog->identity()->passwordForm());
            QWidget *field =
                dialog->identity()->passwordForm()->form()->cell()->passphraseField();
            field->setFocus();
            QTest::keyClicks(field, password);
            // Return submits the form, as a person at the keyboard would do it.
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            QTest::mouseClick(byKey<QWidget>(route, QStringLiteral("dialog-cancel")),
                              Qt::LeftButton);
        }
        // Allows ten seconds rather than the usual five, since the password has to be checked
        // against a real account before the dialog closes.
        QTRY_VERIFY_WITH_TIMEOUT(!verifyDialog(), 10000);
    }

private slots:
    void initTestCase() {
        _app = std::make_unique<SettingsWindow>();
        _model = _app->model;
        _window = _app->window;
    }
    void cleanupTestCase() { _app.reset(); }

    // Every test starts from a device that can verify its owner, nothing
    // stored and every switch off.
    void init() {
        storage().entries.clear();
        storage().failing = false;
        // The storage shares ownership of the journal, so without this it would go on writing into
        // the list of an earlier test.
        storage().journal.reset();
        // Support without biometrics is enough for the sign-in rows to appear. The test for a
        // device that cannot verify its owner turns this off.
        owner().supported = true;
        owner().biometrics = false;
        owner().holdPrompts = false;
        // An unused answer left in the queue would otherwise reply to a prompt of the next test.
        owner().answers.clear();
        owner().prompts.clear();
        // The three setters have the same signature, so a loop over member pointers can switch
        // them off. Each write is waited for, so the page opened next reads false.
        for (const auto setter : {&AuthenticationPreference::setDeviceSigninEnabled,
                                  &AuthenticationPreference::setMultiFactorSigninEnabled,
                                  &AuthenticationPreference::setDeviceVerificationEnabled})
            finish((preference().*setter)(address(), false));
        finish(user().preferences().security().passwordVerification().setEnabled(address(),
                                                                                  false));
        SettingsWindow::clearMessages();
    }

    // One row for each way through the switch. The first five columns set the scene and the
    // answers, the last four say what must be left afterwards.
    void deviceSigninTransitions_data() {
        QTest::addColumn<bool>("startOn");
        QTest::addColumn<bool>("stored");      // a password is in the storage already
        QTest::addColumn<QString>("verify");   // "password", "cancel" or "" (not asked)
        QTest::addColumn<QString>("ownerSays"); // "yes", "no" or "" (not asked)
        QTest::addColumn<bool>("storageFails");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("storedAfter"); // the stored password, "" for none
        QTest::addColumn<bool>("preferenceOn");
        QTest::addColumn<bool>("banner");
        const QString old = QStringLiteral("an older password");
        QTest::newRow("on: stores the account password")
            << false << false << "password" << "" << false << true << password << true << false;
        // Traced: a password is stored, so after the dialog the owner is prompted once, agrees,
        // and the old password is replaced by the account's.
        QTest::newRow("on: a stored password needs both the account password and the owner")
            << false << true << "password" << "yes" << false << true << password << true << false;
        // The right password alone is not enough to overwrite a stored one: the old entry stays
        // and the switch falls back to off.
        QTest::newRow("on: the owner refuses to replace a stored password")
            << false << true << "password" << "no" << false << false << old << false << false;
        QTest::newRow("on: verification cancelled")
            << false << false << "cancel" << "" << false << false << "" << false << false;
        // The password is accepted but cannot be stored, so the preference stays off and a banner
        // explains why.
        QTest::newRow("on: the storage fails")
            << false << false << "password" << "" << true << false << "" << false << true;
        // Turning off asks the owner but not for the password, so the verify column is empty in
        // the three rows for it.
        QTest::newRow("off: the owner agrees")
            << true << true << "" << "yes" << false << false << "" << false << false;
        QTest::newRow("off: the owner refuses")
            << true << true << "" << "no" << false << true << old << true << false;
        // Reported in the error toast by the row, not as stored.
        QTest::newRow("off: the storage fails")
            << true << true << "" << "yes" << true << true << old << true << false;
    }
    void deviceSigninTransitions() {
        QFETCH(bool, startOn);
        QFETCH(bool, stored);
        QFETCH(QString, verify);
        QFETCH(QString, ownerSays);
        QFETCH(bool, storageFails);
        QFETCH(bool, switchOn);
        QFETCH(QString, storedAfter);
        QFETCH(bool, preferenceOn);
        QFETCH(bool, banner);
        // Preference and storage are prepared before the page opens, because the page reads its
        // state then.
        finish(preference().setDeviceSigninEnabled(address(), startOn));
        if (stored)
            storage().entries.insert(address(), QStringLiteral("an older password"));
        // An answer is queued only where a prompt is expected; the number of prompts is compared
        // further down.
        if (!ownerSays.isEmpty())
            owner().answers = {ownerSays == QStringLiteral("yes")};
        openPage();
        SwitchSetting *device = row(deviceKey);
        QVERIFY(device);
        QCOMPARE(device->value(), startOn);
        // Switched on only after the page has been read, so the failure hits the click and not the
        // loading.
        storage().failing = storageFails;

        // The spy is attached before the click, so a signal sent at once is counted as well.
        QSignalSpy settled(device, &SwitchSetting::settled);
        QTest::mouseClick(device, Qt::LeftButton);
        if (verify.isEmpty()) {
            QVERIFY(!verifyDialog());
        } else {
            answerVerification(verify == QStringLiteral("password"));
        }
        QTRY_COMPARE(settled.size(), 1);
        storage().failing = false;

        QCOMPARE(device->value(), switchOn);
        // Exactly one prompt where the row names an answer and none elsewhere, so a prompt too
        // many fails even if the switch ends up right.
        QCOMPARE(owner().prompts.size(), ownerSays.isEmpty() ? 0 : 1);
        // An address without an entry gives a null string, which QString treats as equal to the
        // empty one that stands for none.
        QCOMPARE(storage().entries.value(address()), storedAfter);
        QTRY_COMPARE(storedPreference(PreferenceKeys::deviceSignin()), preferenceOn);
        QCOMPARE(SettingsWindow::bannerText(),
                 banner ? QStringLiteral("Unable to store account password on this device, "
                                         "TouchID, FaceID or passcode must be enabled.")
                        : QString());
        // A storage failure is reported in two ways: turning on shows the banner checked above,
        // turning off shows the storage's own error in the toast.
        if (storageFails && startOn)
            QTRY_VERIFY(_app->toastText(QStringLiteral("toast:error"))
                            .contains(QStringLiteral("keyring"), Qt::CaseInsensitive));
    }

    void thePasswordIsStoredBeforeThePreferenceTurnsOnAndDeletedBeforeItTurnsOff() {
        // Shared between the storage, which notes its own calls, and the listener below, so that
        // both kinds of event land in one list in the order they happen.
        auto journal = std::make_shared<QStringList>();
        storage().journal = journal;
        QMetaObject::Connection listening =
            connect(&preference(), &Notifier::changed, this,
                    [journal] { journal->append(QStringLiteral("preference written")); });
        // One answer suffices: turning on with nothing stored asks for the password only, and the
        // prompt comes when the switch is turned off.
        owner().answers = {true};
        openPage();
        SwitchSetting *device = row(deviceKey);
        QTest::mouseClick(device, Qt::LeftButton);
        answerVerification(true);
        // Turning on must leave two entries, a store and a preference write. Waiting for both
        // keeps the second click from meeting a row that is still busy.
        QTRY_COMPARE(journal->size(), 2);
        QVERIFY(storedPreference(PreferenceKeys::deviceSignin()));
        QTest::mouseClick(device, Qt::LeftButton);
        QTRY_COMPARE(journal->size(), 4);
        QVERIFY(!storedPreference(PreferenceKeys::deviceSignin()));
        // The preference object lives on after this test, so the listener is removed here.
        disconnect(listening);
        // The order matters in both directions. Turning on, the preference is not written until
        // there is a password to sign in with; turning off, it does not say off while a password
        // still lies in the storage.
        QCOMPARE(*journal, (QStringList{QStringLiteral("store ") + address(),
                                        QStringLiteral("preference written"),
                                        QStringLiteral("delete ") + address(),
                                        QStringLiteral("preference written")}));
    }

    // The row's own busy guard: the owner prompt of the first tap is still
    // open when the second comes.
    void aDoubleTapWhileTheOwnerIsAskedRunsOneCheck() {
        finish(preference().setDeviceSigninEnabled(address(), true));
        storage().entries.insert(address(), password);
        // A held prompt stays open until the test answers it, which leaves time for further taps
        // during the check.
        owner().holdPrompts = true;
        // Two answers, so that a second check, if one were started, would run through and show up
        // as a second prompt.
        owner().answers = {true, true};
        openPage();
        SwitchSetting *device = row(deviceKey);
        QSignalSpy settled(device, &SwitchSetting::settled);
        QTest::mouseClick(device, Qt::LeftButton);
        QTRY_COMPARE(owner().openPrompts, 1);
        QTest::mouseClick(device, Qt::LeftButton);
        // The switch mark is a widget of its own inside the row, so a tap on it is tried
        // separately; both have to meet the same guard.
        QTest::mouseClick(device->switchMark(), Qt::LeftButton);
        // Gives a check started by the extra taps the chance to open its prompt before the prompts
        // are counted.
        QCoreApplication::processEvents();
        QCOMPARE(owner().prompts.size(), 1);
        owner().answerOpenPrompt();
        QTRY_COMPARE(settled.size(), 1);
        // Taps that had merely been queued would run once the first check is over, so the count is
        // taken again afterwards.
        QCoreApplication::processEvents();
        QCOMPARE(owner().prompts.size(), 1);
        QVERIFY(!device->value());
        QVERIFY(!storage().entries.contains(address()));
        QTRY_COMPARE(storedPreference(PreferenceKeys::deviceSignin()), false);
    }

    void theOwnerCheckedRowsNeedTheOwner_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("preferenceKey");
        QTest::addColumn<bool>("ownerSays");
        // Yields four data rows, each of the two switches with an owner who agrees and one who
        // refuses.
        for (const bool agrees : {true, false}) {
            const char *how = agrees ? "agrees" : "refuses";
            QTest::addRow("enhanced sign-in, owner %s", how)
                << multiFactorKey << PreferenceKeys::multiFactorSignin() << agrees;
            QTest::addRow("device verification, owner %s", how)
                << deviceVerificationKey << PreferenceKeys::preferDeviceVerification() << agrees;
        }
    }
    void theOwnerCheckedRowsNeedTheOwner() {
        QFETCH(QString, key);
        QFETCH(QString, preferenceKey);
        QFETCH(bool, ownerSays);
        owner().answers = {ownerSays};
        openPage();
        SwitchSetting *switchRow = row(key);
        QSignalSpy settled(switchRow, &SwitchSetting::settled);
        QTest::mouseClick(switchRow, Qt::LeftButton);
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(owner().prompts.size(), 1);
        // These two switches ask the owner and never open the password dialog.
        QVERIFY(!verifyDialog());
        // Both switches start off, so agreement turns them on, and a refusal leaves the switch and
        // the stored preference off.
        QCOMPARE(switchRow->value(), ownerSays);
        QTRY_COMPARE(storedPreference(preferenceKey), ownerSays);
    }

    void enhancedSigninGreysTheDeviceRowAndGivesItBack() {
        // One answer for turning enhanced sign-in on and one for turning it off again.
        owner().answers = {true, true};
        openPage();
        auto *device = qobject_cast<DeviceSigninSetting *>(row(deviceKey));
        QVERIFY(device);
        QCOMPARE(device->opacityEffect()->opacity(), 1.0);

        QTest::mouseClick(row(multiFactorKey), Qt::LeftButton);
        QTRY_VERIFY(device->isOverridden());
        // Polled, as the row may not have reached its final opacity when it is already marked as
        // overridden.
        QTRY_COMPARE(device->opacityEffect()->opacity(), 0.2);
        QVERIFY(device->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Without this the row could still be reached with the Tab key, since ignoring the mouse
        // does not affect the keyboard.
        QCOMPARE(device->focusPolicy(), Qt::NoFocus);
        // A click on the faded row reaches nothing.
        clickThroughWindow(device);
        QCoreApplication::processEvents();
        // Neither a check in progress nor a dialog: the click must have started nothing.
        QVERIFY(!device->isPending());
        QVERIFY(!verifyDialog());

        QTest::mouseClick(row(multiFactorKey), Qt::LeftButton);
        QTRY_VERIFY(!device->isOverridden());
        QTRY_COMPARE(device->opacityEffect()->opacity(), 1.0);
        QVERIFY(!device->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The earlier click on the faded row fell through to whatever lies behind it, and that
        // must not have led to another page.
        QCOMPARE(AppContext::location(), QStringLiteral("/settings/security/authentication"));
        // The same click as before now has to open the dialog, which answerVerification waits for.
        // Cancelling then leaves the switch off.
        clickThroughWindow(device);
        answerVerification(false);
        QTRY_VERIFY(!device->isPending());
        QVERIFY(!device->value());
    }

    void aDeviceThatCannotVerifyItsOwnerShowsOnlyTheNoticeAndRequireVerification() {
        owner().supported = false;
        owner().biometrics = false;
        openPage();
        QVERIFY(find(QStringLiteral("settings:security:device-not-enrolled")));
        QVERIFY(!find(QStringLiteral("settings:security:sign-in")));
        QWidget *verification = find(QStringLiteral("settings:security:verification"));
        QStringList keys;
        for (SwitchSetting *each : verification->findChildren<SwitchSetting *>())
            keys << each->objectName();
        QCOMPARE(keys, QStringList{requireKey});
        // The comparison above covers just the verification section; here the whole window is
        // searched for the three other switches.
        for (const QString &key : {deviceKey, multiFactorKey, deviceVerificationKey})
            QVERIFY2(!find(key), qPrintable(key));
    }

    // The password is needed to turn this on and also to turn it off, and a cancelled dialog
    // leaves the switch where it was.
    void requireVerificationAsksEitherWay_data() {
        QTest::addColumn<bool>("startOn");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<bool>("after");
        QTest::newRow("on, verified") << false << true << true;
        QTest::newRow("off, verified") << true << true << false;
        QTest::newRow("off, cancelled") << true << false << true;
    }
    void requireVerificationAsksEitherWay() {
        QFETCH(bool, startOn);
        QFETCH(bool, pass);
        QFETCH(bool, after);
        PasswordVerification &verification = user().preferences().security().passwordVerification();
        finish(verification.setEnabled(address(), startOn));
        openPage();
        SwitchSetting *require = row(requireKey);
        QCOMPARE(require->value(), startOn);
        QSignalSpy settled(require, &SwitchSetting::settled);
        QTest::mouseClick(require, Qt::LeftButton);
        answerVerification(pass);
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(require->value(), after);
        // Three places must agree: the switch, the value the model holds and the value in the
        // store.
        QTRY_COMPARE(verification.enabled(), after);
        QCOMPARE(storedPreference(PreferenceKeys::verifyAnySecret()), after);
        // The device can verify its owner in this test, yet the account password is the only thing
        // asked for.
        QCOMPARE(owner().prompts.size(), 0);
    }

    void aStateThatCannotBeReadShowsTheFailure() {
        FakePreferenceStore store;
        store.failReads = true;
        // Only the preference goes to the failing store; the user and the device check are the
        // real fixture's, so the failure can come from that one read.
        AccountPreferences preferences(store);
        AuthenticationPreference failing(preferences);
        AuthenticationView view(user(), failing, _app->app->fixture->deviceAuth, _window);
        view.show();
        // The store fails at once: the page may be done before it is shown.
        QTRY_VERIFY(view.findChild<AsyncSnapshotError *>());
        auto *error = view.findChild<AsyncSnapshotError *>();
        // The error view has several labels, and it is enough that one of them carries the store's
        // own message, in whatever case.
        bool named = false;
        for (QLabel *label : error->findChildren<QLabel *>())
            named = named || label->text().contains(QStringLiteral("preference store unavailable"),
                                                    Qt::CaseInsensitive);
        QVERIFY(named);
        // As the state is unknown, the switches must not appear at all, rather than appear as off.
        QVERIFY(!view.findChild<SwitchSetting *>());
    }
};

TVM_TEST_MAIN(AuthenticationSettingsTest)

} // namespace tst_settings_authentication
#include "tst_settings_authentication.moc"
