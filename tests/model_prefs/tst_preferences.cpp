// Account preferences: typed reads with their defaults and rounding, writes
// that never fail, the models' notifications, the shortcut list, the resets,
// and the device-wide language preference.
#include "FakePreferenceStore.h"
#include "ModelTestSupport.h"
#include "TaskProbe.h"

#include "fakes/FakeLocalAuthentication.h"
#include "fakes/FakeSecureStorage.h"
#include "model/AutoLock.h"
#include "model/Detached.h"
#include "model/ThemeManager.h"
#include "model/device/DeviceAuth.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/AuthenticationState.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/PreferenceKeys.h"
#include "model/preferences/UserPreferences.h"
#include "platform/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QPromise>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

#include "TestEntries.h"

namespace tst_preferences {

using tvmtest::failureOf;
using tvmtest::finish;

namespace {

// A data column of a stored value or none (a bare optional variant cannot be
// a column type: its ordering does not compile for the preference union).
struct Stored {
    // Empty means that the key was never stored, which is not the same as a stored zero or false:
    // Stored{} gives a lock timeout of 30, Stored{number(0)} gives 0.
    std::optional<Preference> value;
};

const QString address = QStringLiteral("0xa11ce");
// A second account that shows reads, writes and resets staying with the account they were asked
// for.
const QString otherAddress = QStringLiteral("0xb0b");

// These four helpers wrap a plain value in the kind the store keeps, so a row can also store the
// wrong kind on purpose.
Preference boolean(bool value) {
    return Preference(Preference_Bool{value});
}
Preference number(double value) {
    return Preference(Preference_Number{value});
}
Preference text(const QString &value) {
    return Preference(Preference_String{value});
}
// The list kind holds a std::vector, so the Qt list is copied over element by element, in order.
Preference texts(const QStringList &value) {
    return Preference(Preference_StringList{std::vector<QString>(value.begin(), value.end())});
}

// The preference models of one process, over a fake store.
struct Models {
    // The order of these members matters: each is built from those above it and destroyed before
    // them. The store comes first because everything reads through it.
    FakePreferenceStore store;
    AccountPreferences preferences{store};
    AuthPreferences auth{preferences};
    // Shares the one AutoLock that auth owns. Loading or resetting the user preferences therefore
    // shows up in auth.autoLock() as well.
    UserPreferences user{preferences, auth.autoLock()};
    // No bus: the desktop's preference comes from the palette.
    DesktopColorScheme desktop{QDBusConnection(QStringLiteral("no bus"))};
    // The ids handed to the theme callback, oldest first. Declared before themes so that it exists
    // for as long as the callback can run.
    QStringList applied;
    // The callback only records the id, so no real application theme changes here. It captures
    // this, so a Models object must stay where it was built.
    ThemeManager themes{preferences, desktop,
                        [this](const QString &id, bool) { applied.append(id); }};
};

// Owner verification whose first question stays open until the test answers.
class HeldLocalAuthentication : public FakeLocalAuthentication {
public:
    HeldLocalAuthentication() { _check.start(); }
    // Suspends the caller until answer() finishes the promise. After that the future is already
    // finished, and later questions get the same answer without waiting.
    QCoro::Task<bool> canCheckBiometrics() override {
        const bool answer = co_await _check.future();
        co_return answer;
    }
    // The result has to be added before finish(), because a finished promise takes no more
    // results. A promise finishes once, so call this once per object.
    void answer() {
        _check.addResult(false);
        _check.finish();
    }

private:
    QPromise<bool> _check;
};

} // namespace

} // namespace tst_preferences

// The macro has to stand outside any namespace and before the first use of Stored as a column,
// which is why the namespace is closed and opened again around it.
Q_DECLARE_METATYPE(tst_preferences::Stored)

namespace tst_preferences {

// Each test builds its own Models, so no stored value, model state or recorded call passes from
// one test to the next.
class PreferencesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadedValuesAndDefaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QVariant>("expected");

        const QString lock = PreferenceKeys::autoLockTimeout();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("lock never set") << lock << Stored{} << QVariant(30);
        // Zero is a real choice and must not be mistaken for a value that was never set, which
        // would give 30.
        QTest::newRow("lock off") << lock << Stored{number(0)} << QVariant(0);
        QTest::newRow("lock 2.5 rounds up") << lock << Stored{number(2.5)} << QVariant(3);
        QTest::newRow("lock 2.4 rounds down") << lock << Stored{number(2.4)} << QVariant(2);
        // Halves round away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Negative
        // values are kept, not raised to zero.
        QTest::newRow("lock -2.5 away from zero") << lock << Stored{number(-2.5)} << QVariant(-3);
        // Neither a NaN nor a number too large for a 64-bit integer can be converted, so both fall
        // back to the default. 1e19 lies above the limit of about 9.22e18.
        QTest::newRow("lock not a number") << lock << Stored{number(nan)} << QVariant(30);
        QTest::newRow("lock beyond 64 bits") << lock << Stored{number(1e19)} << QVariant(30);
        // A value of the wrong kind counts as never set. The text "45" is not parsed, and the
        // default of 30 stands.
        QTest::newRow("lock stored as text") << lock << Stored{text("45")} << QVariant(30);

        const QString clipboard = PreferenceKeys::clipboardTimeout();
        QTest::newRow("clipboard never set") << clipboard << Stored{} << QVariant(90);
        QTest::newRow("clipboard never clears") << clipboard << Stored{number(0)} << QVariant(0);

        const QString check = PreferenceKeys::hashCheckEnabled();
        QTest::newRow("breach check never set") << check << Stored{} << QVariant(true);
        QTest::newRow("breach check off") << check << Stored{boolean(false)} << QVariant(false);
        // A stored number 0 is not read as false. The default wins, so the check stays on.
        QTest::newRow("breach check stored as number")
            << check << Stored{number(0)} << QVariant(true);

        const QString server = PreferenceKeys::hashCheckServer();
        QTest::newRow("breach service never set")
            << server << Stored{} << QVariant(PasswordCheck::builtInServer());
        QTest::newRow("breach service chosen") << server << Stored{text("file:///srv/breach")}
                                               << QVariant(QStringLiteral("file:///srv/breach"));

        const QString verify = PreferenceKeys::verifyAnySecret();
        QTest::newRow("verification never set") << verify << Stored{} << QVariant(false);
        QTest::newRow("verification on") << verify << Stored{boolean(true)} << QVariant(true);

        const QString authenticator = PreferenceKeys::authenticatorEnabled();
        QTest::newRow("authenticator never set") << authenticator << Stored{} << QVariant(false);
        QTest::newRow("authenticator on")
            << authenticator << Stored{boolean(true)} << QVariant(true);

        const QString shortcuts = PreferenceKeys::shortcutTypeItems();
        QTest::newRow("shortcuts never set") << shortcuts << Stored{} << QVariant(QStringList());
        QTest::newRow("shortcuts hidden")
            << shortcuts << Stored{texts({"SecretType.note", "SecretType.pem"})}
            << QVariant(QStringList{"SecretType.note", "SecretType.pem"});
        // One bare text is not taken as a list of one entry, so nothing is hidden.
        QTest::newRow("shortcuts stored as text")
            << shortcuts << Stored{text("SecretType.note")} << QVariant(QStringList());
    }

    // Stores at most one value for the account, loads all the preferences, and picks the model's
    // answer for that key out of a table of everything loaded.
    void loadedValuesAndDefaults() {
        QFETCH(QString, key);
        QFETCH(Stored, stored);
        QFETCH(QVariant, expected);

        Models models;
        if (stored.value)
            models.store.put(address, key, *stored.value);
        // Another account's values never leak in.
        models.store.put(otherAddress, key, text("other account"));
        // Attached before the load, so that a notification sent while loading would be counted.
        QSignalSpy authenticatorSpy(&models.user.security().authenticator(), &Notifier::changed);
        QSignalSpy shortcutSpy(&models.user.shortcuts(), &Notifier::changed);
        finish(models.user.loadPreferences(address));

        SecurityPreferences &security = models.user.security();
        // Gathers every model's answer under its key. The timeouts go in as qlonglong, the rest as
        // their own type.
        const QHash<QString, QVariant> loaded{
            {PreferenceKeys::autoLockTimeout(), qlonglong(models.auth.autoLock().timeoutMinutes())},
            {PreferenceKeys::clipboardTimeout(), qlonglong(security.clipboardTimeout().seconds())},
            {PreferenceKeys::hashCheckEnabled(), security.passwordCheck().enabled()},
            {PreferenceKeys::hashCheckServer(), security.passwordCheck().server()},
            {PreferenceKeys::verifyAnySecret(), security.passwordVerification().enabled()},
            {PreferenceKeys::authenticatorEnabled(), security.authenticator().enabled()},
            {PreferenceKeys::shortcutTypeItems(), models.user.shortcuts().hidden()},
        };
        // Compared as text because the models answer in 64-bit integers while the rows hold plain
        // ints. A string list converts to text only when it has exactly one entry, so lists are
        // compared again as lists below.
        QCOMPARE(loaded.value(key).toString(), expected.toString());
        if (expected.userType() == QMetaType::QStringList)
            QCOMPARE(loaded.value(key).toStringList(), expected.toStringList());
        // Loading notifies nobody.
        QCOMPARE(authenticatorSpy.count(), 0);
        QCOMPARE(shortcutSpy.count(), 0);
    }

    // The first half fixes the exact sequence of reads, one line per call with the operation, the
    // account and the key. The second half makes reads fail and expects the error to reach the
    // caller.
    void loadingReadsInItsOrderAndStopsAtAFailedRead() {
        Models models;
        finish(models.user.loadPreferences(address));
        QCOMPARE(models.store.calls, (QStringList{
                                         "getNumber 0xa11ce autolock.timeout",
                                         "getString 0xa11ce hashcheck.server",
                                         "getBool 0xa11ce hashcheck.enabled",
                                         "getBool 0xa11ce authentication.verification.anySecret",
                                         "getBool 0xa11ce authenticator.enabled",
                                         "getNumber 0xa11ce clipboard.timeout",
                                         "getStringList 0xa11ce menu.shortcutTypeItems",
                                     }));

        // Unlike writes, reads do not hide a failure: the store's own message comes out of both
        // loads.
        models.store.failReads = true;
        QCOMPARE(failureOf(models.user.loadPreferences(address)),
                 QStringLiteral("preference store unavailable"));
        QCOMPARE(failureOf(models.themes.loadThemePreference(address)),
                 QStringLiteral("preference store unavailable"));
        // A theme load that fails leaves the id as it was before, here the initial "default".
        QCOMPARE(models.themes.themeId(), QStringLiteral("default"));
    }

    void failedWritesAnswerFalseAndStillChangeTheModels() {
        Models models;
        models.store.failWrites = true;
        AccountPreferences &preferences = models.preferences;
        // Each of the six writing calls turns a store failure into false instead of letting it out
        // as an error.
        QCOMPARE(finish(preferences.setBool(address, "k", true)), false);
        QCOMPARE(finish(preferences.setInt(address, "k", 1)), false);
        QCOMPARE(finish(preferences.setString(address, "k", "v")), false);
        QCOMPARE(finish(preferences.setStringList(address, "k", {"v"})), false);
        QCOMPARE(finish(preferences.remove(address, "k")), false);
        QCOMPARE(finish(preferences.clear(address)), false);

        SecurityPreferences &security = models.user.security();
        finish(security.passwordCheck().setEnabled(address, true));
        // The answer reports that nothing was stored, yet the model takes the new server all the
        // same, as the check on server() below shows.
        QCOMPARE(finish(security.passwordCheck().setServer(address, "file:///srv/breach")), false);
        finish(security.passwordVerification().setEnabled(address, true));
        finish(security.clipboardTimeout().changeTimeout(address, 15));
        finish(models.user.gridView().setGridViewPreference(address, true));
        finish(models.auth.autoLock().changeTimeout(address, 5));
        finish(models.themes.setThemeId(address, "dark"));
        QVERIFY(security.passwordCheck().enabled());
        QCOMPARE(security.passwordCheck().server(), QStringLiteral("file:///srv/breach"));
        QVERIFY(security.passwordVerification().enabled());
        QCOMPARE(security.clipboardTimeout().seconds(), 15);
        QVERIFY(models.user.gridView().value());
        QCOMPARE(models.auth.autoLock().timeoutMinutes(), 5);
        QCOMPARE(models.themes.themeId(), QStringLiteral("dark"));
        // Nothing reached the store, so the values checked above can only come from the models'
        // own memory.
        QVERIFY(models.store.values.isEmpty());
    }

    void writesStoreTheirKind() {
        Models models;
        finish(models.auth.autoLock().changeTimeout(address, 10));
        // A negative timeout is stored as given, neither refused nor raised to zero.
        finish(models.user.security().clipboardTimeout().changeTimeout(address, -1));
        finish(models.themes.setThemeId(address, "light"));
        finish(models.user.security().authenticator().setEnabled(address, true));
        // Compares the stored variant with its kind, so a whole number must arrive as the number
        // kind and not as text.
        QCOMPARE(models.store.stored(address, PreferenceKeys::autoLockTimeout()), number(10));
        QCOMPARE(models.store.stored(address, PreferenceKeys::clipboardTimeout()), number(-1));
        QCOMPARE(models.store.stored(address, PreferenceKeys::themeId()), text("light"));
        QCOMPARE(models.store.stored(address, PreferenceKeys::authenticatorEnabled()),
                 boolean(true));
        // The writes above went to the first account only.
        QVERIFY(!models.store.stored(otherAddress, PreferenceKeys::themeId()));
    }

    void notifications_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("failingStore");
        QTest::addColumn<int>("notifications");
        // Each of the nine setting operations gets two rows that expect the same count, because a
        // failed write must not change whether the models notify.
        for (bool failing : {false, true}) {
            const char *suffix = failing ? " (write fails)" : "";
            // The suffix goes into the row's tag only. The operation column keeps the bare name,
            // which must match a key of the table in notifications().
            auto row = [&](const char *operation, int count) {
                QTest::addRow("%s%s", operation, suffix)
                    << QString::fromLatin1(operation) << failing << count;
            };
            row("authenticator set", 1);
            row("shortcut hide", 1);
            row("shortcut reset", 1);
            row("device sign-in set", 1);
            row("multi-factor set", 1);
            row("device verification set", 1);
            row("theme set", 1);
            row("theme restore", 1);
            // Changing the timeout is silent: across all the watched models not one notification
            // is expected.
            row("lock timeout change", 0);
        }
        QTest::newRow("authenticator load") << "authenticator load" << false << 0;
        QTest::newRow("shortcut load") << "shortcut load" << false << 0;
        QTest::newRow("device sign-in read") << "device sign-in read" << false << 0;
        // The one load that notifies. The others here fill their models in silence.
        QTest::newRow("theme load") << "theme load" << false << 1;
        // Setting the preference directly changes the manager without telling anyone. The
        // operation's name is shorter than the tag because it is the key for the lookup.
        QTest::newRow("theme preference without load") << "theme preference" << false << 0;
    }

    void notifications() {
        QFETCH(QString, operation);
        QFETCH(bool, failingStore);
        QFETCH(int, notifications);

        Models models;
        models.store.failWrites = failingStore;
        AuthenticatorPreference &authenticator = models.user.security().authenticator();
        ShortcutPreferences &shortcuts = models.user.shortcuts();
        AuthenticationPreference &authentication = models.auth.authentication();
        // All five models are watched in every row and their counts added up, so a notification
        // from the wrong model shows in the total too.
        QList<Notifier *> notifiers{&authenticator, &shortcuts, &authentication, &models.themes,
                                    &models.auth.autoLock()};
        QList<QSharedPointer<QSignalSpy>> spies;
        for (Notifier *notifier : notifiers)
            spies.append(QSharedPointer<QSignalSpy>::create(notifier, &Notifier::changed));

        // Maps an operation's name to a function that starts it. The functions capture the models
        // by reference, so they must run while those are still alive.
        const QHash<QString, std::function<QCoro::Task<void>()>> operations{
            {"authenticator set", [&] { return authenticator.setEnabled(address, true); }},
            {"authenticator load", [&] { return authenticator.loadPreferences(address); }},
            {"shortcut hide",
             [&] { return shortcuts.setTypeEnabled(address, "SecretType.note", false); }},
            {"shortcut reset", [&] { return shortcuts.resetPreferences(address); }},
            {"shortcut load", [&] { return shortcuts.loadPreferences(address); }},
            {"device sign-in set",
             [&] { return authentication.setDeviceSigninEnabled(address, true); }},
            {"multi-factor set",
             [&] { return authentication.setMultiFactorSigninEnabled(address, true); }},
            {"device verification set",
             [&] { return authentication.setDeviceVerificationEnabled(address, true); }},
            {"device sign-in read",
             [&]() -> QCoro::Task<void> {
                 // Wrapped in a coroutine because the getter's task carries a value, while the
                 // table holds tasks without one.
                 co_await authentication.getDeviceSigninEnabled(address);
             }},
            {"theme set", [&] { return models.themes.setThemeId(address, "dark"); }},
            {"theme load", [&] { return models.themes.loadThemePreference(address); }},
            {"theme restore", [&] { return models.themes.restoreDefaultTheme(); }},
            {"theme preference",
             [&]() -> QCoro::Task<void> {
                 // An ordinary call, not a task. The co_return after it makes the lambda a
                 // coroutine that fits the table.
                 models.themes.setThemePreference("dark");
                 co_return;
             }},
            {"lock timeout change",
             [&] { return models.auth.autoLock().changeTimeout(address, 5); }},
        };
        // For an unknown name value() would give an empty function, and calling that throws. This
        // makes a mistyped row fail with a plain message.
        QVERIFY(operations.contains(operation));
        // The function copied out of the table lives until the end of this statement. A coroutine
        // lambda reads its captures from that copy, so finish() has to complete the task within
        // the same expression.
        finish(operations.value(operation)());
        int total = 0;
        for (const auto &spy : spies)
            total += spy->count();
        QCOMPARE(total, notifications);
    }

    void shortcutTypes() {
        Models models;
        ShortcutPreferences &shortcuts = models.user.shortcuts();
        const QString note = textOf(SecretType::note);
        const QString key = PreferenceKeys::shortcutTypeItems();

        finish(shortcuts.setTypeEnabled(address, note, false));
        // Hiding a type twice must leave one entry, as the stored list with a single note shows.
        finish(shortcuts.setTypeEnabled(address, note, false));
        QCOMPARE(models.store.stored(address, key), texts({note}));
        // The shortcut kinds in their usual order with only the note left out.
        QCOMPARE(shortcuts.getActiveKinds(),
                 (QList<SecretType>{SecretType::account, SecretType::password, SecretType::card,
                                    SecretType::bank, SecretType::identity, SecretType::list,
                                    SecretType::file, SecretType::pem}));

        // The list is read afresh, and showing a type drops its first entry only.
        models.store.put(address, key, texts({note, "SecretType.pem", note}));
        // The store now holds note, pem, note, which the model has not loaded. Removing the first
        // note leaves pem, note, so the type is still hidden once more.
        finish(shortcuts.setTypeEnabled(address, note, true));
        QCOMPARE(shortcuts.hidden(), (QStringList{"SecretType.pem", note}));

        // Showing a type that is not hidden still writes the list and notifies.
        QSignalSpy spy(&shortcuts, &Notifier::changed);
        // Cleared so that the insert found below must come from the next call and not from the
        // earlier ones.
        models.store.calls.clear();
        finish(shortcuts.setTypeEnabled(address, "SecretType.card", true));
        QCOMPARE(spy.count(), 1);
        QVERIFY(models.store.calls.contains("insert 0xa11ce menu.shortcutTypeItems"));
        QCOMPARE(shortcuts.hidden(), (QStringList{"SecretType.pem", note}));

        finish(shortcuts.resetPreferences(address));
        // A reset removes the key instead of storing an empty list.
        QVERIFY(!models.store.stored(address, key));
        QCOMPARE(shortcuts.getActiveKinds(), ShortcutPreferences::getShortcutKinds());
    }

    void userResetBringsBackTheDefaults() {
        Models models;
        // Each stored value differs from its default, for instance 5 against 30 minutes or "dark"
        // against "system", so a preference that the reset passed over would show.
        for (const auto &[key, value] : std::initializer_list<std::pair<QString, Preference>>{
                 {PreferenceKeys::autoLockTimeout(), number(5)},
                 {PreferenceKeys::themeId(), text("dark")},
                 {PreferenceKeys::hashCheckEnabled(), boolean(false)},
                 {PreferenceKeys::hashCheckServer(), text("file:///srv/breach")},
                 {PreferenceKeys::verifyAnySecret(), boolean(true)},
                 {PreferenceKeys::clipboardTimeout(), number(30)},
                 {PreferenceKeys::authenticatorEnabled(), boolean(true)},
                 {PreferenceKeys::shortcutTypeItems(), texts({"SecretType.note"})},
             })
            models.store.put(address, key, value);
        models.store.put(otherAddress, PreferenceKeys::themeId(), text("light"));
        // Brings the stored values into the models first. Without this they would hold their
        // defaults already and the reset would have nothing to undo.
        finish(models.user.loadPreferences(address));
        finish(models.themes.loadThemePreference(address));
        // The grid view is set through its model, since the stored list above has no value for it.
        // That way the reset has a true to turn back.
        finish(models.user.gridView().setGridViewPreference(address, true));
        AutoLock &lock = models.auth.autoLock();
        // Starts the countdown with the loaded 5 minutes, so the check after the reset can tell
        // whether it was started again with 30.
        QVERIFY(lock.start());
        QVERIFY(models.user.security().authenticator().enabled());
        // Created after the load, so the single notification expected below belongs to the reset.
        QSignalSpy authenticator(&models.user.security().authenticator(), &Notifier::changed);

        // The theme manager is handed in because the user preferences do not hold one of their
        // own.
        finish(models.user.resetToDefaults(address, models.themes));
        // An account without a stored id follows the desktop, so the reset gives "system" and not
        // the signed-out "default".
        QCOMPARE(models.themes.themeId(), QStringLiteral("system"));
        QCOMPARE(models.applied.last(), QStringLiteral("system"));
        QCOMPARE(lock.timeoutMinutes(), 30);
        // The countdown counts the shown value, not the one before.
        QVERIFY(lock.isRunning());
        // Real minutes here: Models builds the lock with its normal unit, and the test looks only
        // at the length and never waits for it.
        QCOMPARE(lock.countdown(), std::chrono::minutes(30));
        QVERIFY(models.user.security().passwordCheck().enabled());
        // No service is chosen any more, so there is no URL of the account's own.
        QVERIFY(!models.user.security().passwordCheck().serverUrl());
        QCOMPARE(models.user.shortcuts().getActiveKinds(), ShortcutPreferences::getShortcutKinds());
        // Everything held in memory is back to its default at once.
        QVERIFY(!models.user.security().passwordVerification().enabled());
        QCOMPARE(models.user.security().clipboardTimeout().seconds(),
                 ClipboardTimeout::defaultSeconds);
        QVERIFY(!models.user.security().authenticator().enabled());
        QCOMPARE(authenticator.size(), 1);
        QVERIFY(!models.user.gridView().value());
        // The reset deletes the keys instead of writing the defaults, and only for this account:
        // the other one keeps its theme.
        QVERIFY(!models.store.stored(address, PreferenceKeys::verifyAnySecret()));
        QCOMPARE(models.store.stored(otherAddress, PreferenceKeys::themeId()), text("light"));
    }

    void authResetKeepsDeviceSignin_data() {
        QTest::addColumn<bool>("deviceSignin");
        QTest::newRow("device sign-in on") << true;
        QTest::newRow("device sign-in off") << false;
    }

    void authResetKeepsDeviceSignin() {
        QFETCH(bool, deviceSignin);
        Models models;
        models.store.put(address, PreferenceKeys::deviceSignin(), boolean(deviceSignin));
        // Set in both rows to show that a reset keeps nothing but device sign-in.
        models.store.put(address, PreferenceKeys::multiFactorSignin(), boolean(true));
        QSignalSpy spy(&models.auth.authentication(), &Notifier::changed);

        finish(models.auth.resetToDefaults(address));
        // Only a sign-in that was on is kept. A stored false is removed with the rest, which reads
        // the same later because false is what an unset value gives.
        QCOMPARE(models.store.stored(address, PreferenceKeys::deviceSignin()),
                 deviceSignin ? std::optional(boolean(true)) : std::nullopt);
        QVERIFY(!models.store.stored(address, PreferenceKeys::multiFactorSignin()));
        // Keeping the sign-in notifies once. When there is nothing to keep, the reset is silent.
        QCOMPARE(spy.count(), deviceSignin ? 1 : 0);
    }

    void authenticationStateIsOneSnapshot() {
        Models models;
        models.store.put(address, PreferenceKeys::deviceSignin(), boolean(true));
        models.store.put(address, PreferenceKeys::preferDeviceVerification(), boolean(true));
        // The two fakes are declared before the device object that uses them, so they outlive it.
        FakeSecureStorage storage;
        FakeLocalAuthentication local;
        local.supported = true;
        DeviceAuth device{DeviceSecurityAuth(storage, local), [] {}};

        const AuthenticationState state =
            finish(AuthenticationState::load(address, models.auth.authentication(), device));
        QVERIFY(state.canAuthenticate);
        QVERIFY(state.isSupported);
        QVERIFY(state.deviceSignin);
        // Never stored, so it reads as false. The two flags that were stored come back true.
        QVERIFY(!state.multiFactorSignin);
        QVERIFY(state.preferDeviceVerification);
        QVERIFY(state.securityType == DeviceSecurityType::pin);
    }

    // The window that loads the state may close, taking its model with it,
    // while a question is out: the load ends there and touches neither again.
    void authenticationStateStopsWhenItsSourcesGo_data() {
        QTest::addColumn<bool>("preferencesGo");
        QTest::addColumn<bool>("deviceGoes");
        // The control row: it shows that the load does finish with a value once the question is
        // answered, so the cancelled rows are not merely stuck.
        QTest::newRow("both stay") << false << false;
        QTest::newRow("the preferences go") << true << false;
        QTest::newRow("the device sign-in goes") << false << true;
    }
    void authenticationStateStopsWhenItsSourcesGo() {
        QFETCH(bool, preferencesGo);
        QFETCH(bool, deviceGoes);
        // Held by pointer so that the test can destroy the models halfway through the load. The
        // device object below is held the same way.
        auto models = std::make_unique<Models>();
        models->store.put(address, PreferenceKeys::deviceSignin(), boolean(true));
        FakeSecureStorage storage;
        HeldLocalAuthentication local;
        auto device = std::make_unique<DeviceAuth>(DeviceSecurityAuth(storage, local), [] {});

        auto loading = tvmtest::probe(
            AuthenticationState::load(address, models->auth.authentication(), *device));
        // The load must be waiting on the open question at this point. Had it finished already,
        // removing its sources would prove nothing.
        QVERIFY(!loading->done);
        if (preferencesGo)
            models.reset();
        if (deviceGoes)
            device.reset();
        // Resumes the load after its source has gone. The fake is a local of the test, so the
        // answer still has somewhere to come from.
        local.answer();
        QTRY_VERIFY(loading->done);
        if (!preferencesGo && !deviceGoes) {
            QVERIFY(loading->value);
            QVERIFY(loading->value->deviceSignin);
        } else {
            // The load ends with the cancellation error and delivers no value, so its caller can
            // tell this from a finished load.
            QCOMPARE(loading->error, QString::fromUtf8(TaskCancelled().what()));
        }
    }

    void languageChoiceLivesInTheDeviceSettings() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("settings.ini"));
        // Each call makes a new QSettings object on the same file. GlobalPreferences takes
        // ownership of the one it is given, and destroying it at the end of a block writes the
        // file, which stands in for closing the application.
        auto open = [&] { return std::make_unique<QSettings>(file, QSettings::IniFormat); };

        {
            GlobalPreferences global(open());
            LanguagePreference &language = global.language();
            language.loadLanguagePreference();
            QVERIFY(!language.locale());
            QVERIFY(language.systemLocale());
            QSignalSpy spy(&language, &Notifier::changed);
            // The old code "iw" is accepted. languageCode() answers with the newer "he", while the
            // next block finds locale() and the stored value still at "iw".
            language.setLanguagePreference(QStringLiteral("iw"));
            QCOMPARE(spy.count(), 1);
            QCOMPARE(language.languageCode(), QStringLiteral("he"));
        }
        {
            GlobalPreferences global(open()); // the next start
            LanguagePreference &language = global.language();
            language.loadLanguagePreference();
            QCOMPARE(language.locale(), QStringLiteral("iw"));

            // Choosing no language removes the key, so the device goes back to its system
            // language.
            language.setLanguagePreference(std::nullopt);
            QVERIFY(!language.locale());
            // Settings objects on one file within a process see each other's changes at once, so a
            // new one can check the removal while the first is still open.
            QVERIFY(!open()->contains(QStringLiteral("language")));
        }
        {
            auto other = open();
            // A key that has nothing to do with the language, there to show how far the reset
            // reaches.
            other->setValue(QStringLiteral("window/size"), 3);
            other->setValue(QStringLiteral("language"), QStringLiteral("de"));
            other->sync();
            GlobalPreferences global(open());
            LanguagePreference &language = global.language();
            language.loadLanguagePreference();
            QCOMPARE(language.languageCode(), QStringLiteral("de"));
            // Attached only after the load, to watch the reset alone, which clears the language
            // without notifying.
            QSignalSpy spy(&language, &Notifier::changed);
            global.resetToDefaults();
            QCOMPARE(spy.count(), 0);
            QVERIFY(!language.locale());
            // The reset empties the whole file, so the window size goes together with the
            // language.
            QVERIFY(open()->allKeys().isEmpty());
        }
    }
};

TVM_TEST_MAIN(PreferencesTest)

} // namespace tst_preferences
#include "tst_preferences.moc"
