// The account preferences against the real core library, through the
// bridge, on a fresh documents folder.
#include "ModelTestSupport.h"

#include "ffi/CoreLib.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "model/AutoLock.h"
#include "model/ThemeManager.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/CorePreferenceStore.h"
#include "model/preferences/PreferenceKeys.h"
#include "model/preferences/UserPreferences.h"
#include "platform/DesktopColorScheme.h"

#include <QCoro/QCoroFuture>
#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "TestEntries.h"

namespace tst_preferences_core {

using tvmtest::finish;

namespace {

const QString alice = QStringLiteral("0xa11ce");
const QString bob = QStringLiteral("0xb0b");

// Wraps the QFuture from CoreLib::init in a QCoro task, the form that initTestCase hands to
// finish.
QCoro::Task<void> initialiseBridge() {
    QFuture<void> ready = CoreLib::init();
    co_await ready;
}

} // namespace

class PreferencesCoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the tests and skips them all if a check here fails. The bridge
    // is started before ApplicationImpl::create calls into the core library.
    void initTestCase() {
        QVERIFY(_documents.isValid());
        finish(initialiseBridge());
        _application = ApplicationImpl::create(_documents.path());
        QVERIFY(!_application->isReleased());
    }

    // Both accounts use the key a.text, so the end of the test can show that clearing alice's
    // values leaves bob's in place.
    void typedValuesTravelThroughTheCore() {
        AccountPreferences &preferences = AccountPreferences::instance();
        QVERIFY(finish(preferences.setBool(alice, "a.switch", true)));
        QVERIFY(finish(preferences.setInt(alice, "a.count", -42)));
        QVERIFY(finish(preferences.setString(alice, "a.text", "système")));
        // The empty middle entry must survive: the list has to come back with three elements, not
        // two.
        QVERIFY(finish(preferences.setStringList(alice, "a.list", {"x", "", "z"})));
        QVERIFY(finish(preferences.setString(bob, "a.text", "bob's")));

        QCOMPARE(finish(preferences.getBool(alice, "a.switch")), true);
        QCOMPARE(finish(preferences.getInt(alice, "a.count")), -42);
        QCOMPARE(finish(preferences.getString(alice, "a.text")), QStringLiteral("système"));
        QCOMPARE(finish(preferences.getStringList(alice, "a.list")), (QStringList{"x", "", "z"}));
        // Another kind and an absent key both read as none.
        QVERIFY(!finish(preferences.getBool(alice, "a.count")));
        QVERIFY(!finish(preferences.getString(alice, "a.list")));
        QVERIFY(!finish(preferences.getInt(alice, "never.set")));

        QVERIFY(finish(preferences.remove(alice, "a.switch")));
        QVERIFY(!finish(preferences.getBool(alice, "a.switch")));
        QVERIFY(finish(preferences.clear(alice)));
        QVERIFY(!finish(preferences.getString(alice, "a.text")));
        QCOMPARE(finish(preferences.getString(bob, "a.text")), QStringLiteral("bob's"));
    }

    // Halves round away from zero: 2.5 reads as 3 and -2.5 as -3. Rounding halves up would give -2
    // for the latter, and rounding to even would give 2 for the former.
    void storedNumbersRound_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<qint64>("read");
        QTest::newRow("2.5") << 2.5 << qint64(3);
        QTest::newRow("2.4") << 2.4 << qint64(2);
        QTest::newRow("-2.5") << -2.5 << qint64(-3);
        QTest::newRow("30") << 30.0 << qint64(30);
    }

    // Writes through the store itself, because a Preference_Number holds a fraction that an
    // integer setter would not express. AutoLock then reads the value through its own
    // AccountPreferences over that store.
    void storedNumbersRound() {
        QFETCH(double, stored);
        QFETCH(qint64, read);
        CorePreferenceStore store;
        Preference number(Preference_Number{stored});
        finish(store.insertPreference(alice, PreferenceKeys::autoLockTimeout(), number));
        AccountPreferences preferences(store);
        AutoLock lock(preferences);
        finish(lock.loadAutoLockTimeout(alice));
        QCOMPARE(lock.timeoutMinutes(), read);
    }

    // The first set of objects makes the changes and dies at the end of its block. The second set
    // shares only preferences and desktop with it, so the choices it shows must come from loading.
    void aSignInLoadsWhatTheLastOneChose() {
        AccountPreferences &preferences = AccountPreferences::instance();
        // No connection was registered under this name, so the object is disconnected and the test
        // does not depend on the desktop's session bus.
        DesktopColorScheme desktop(QDBusConnection(QStringLiteral("no bus")));
        {
            AuthPreferences auth(preferences);
            UserPreferences user(preferences, auth.autoLock());
            ThemeManager themes(preferences, desktop, {});
            finish(auth.autoLock().changeTimeout(bob, 0));
            finish(user.security().clipboardTimeout().changeTimeout(bob, 20));
            finish(user.security().passwordCheck().setEnabled(bob, false));
            finish(user.shortcuts().setTypeEnabled(bob, textOf(SecretType::pem), false));
            finish(themes.setThemeId(bob, QStringLiteral("dark")));
        }
        AuthPreferences auth(preferences);
        UserPreferences user(preferences, auth.autoLock());
        ThemeManager themes(preferences, desktop, {});
        finish(user.loadPreferences(bob));
        finish(themes.loadThemePreference(bob));
        QCOMPARE(auth.autoLock().timeoutMinutes(), 0);
        // A timeout of 0 turns the lock off: start() answers false instead of arming it.
        QVERIFY(!auth.autoLock().start());
        QCOMPARE(user.security().clipboardTimeout().seconds(), 20);
        QVERIFY(!user.security().passwordCheck().enabled());
        // A disabled type is kept by name in the hidden list, so switching pem off gives one
        // entry.
        QCOMPARE(user.shortcuts().hidden(), QStringList{"SecretType.pem"});
        QCOMPARE(themes.themeId(), QStringLiteral("dark"));

        // The theme manager is passed in so that its choice is reset too. Only the user
        // preferences are loaded again afterwards, which shows that their defaults hold in the
        // store; the theme id is already back to system from the reset itself.
        finish(user.resetToDefaults(bob, themes));
        finish(user.loadPreferences(bob));
        QCOMPARE(auth.autoLock().timeoutMinutes(), 30);
        QCOMPARE(themes.themeId(), QStringLiteral("system"));
        QVERIFY(user.security().passwordCheck().enabled());
        QCOMPARE(user.security().clipboardTimeout().seconds(), 90);
    }

private:
    // Declared before the application so that it is destroyed after it: the folder must outlive
    // the core objects working in it.
    QTemporaryDir _documents;
    std::shared_ptr<ApplicationImpl> _application;
};

TVM_TEST_MAIN(PreferencesCoreTest)

} // namespace tst_preferences_core
#include "tst_preferences_core.moc"
