// The inactivity lock's states, the theme manager's rules (worn for real
// through AppTheme), and the desktop's colour scheme read from a fake portal
// on a private session bus.
#include "FakePreferenceStore.h"
#include "ModelTestSupport.h"
#include "TimeScale.h"

#include "colors/ThemeColors.h"
#include "colors/Themes.h"
#include "icons/AppTheme.h"
#include "model/AutoLock.h"
#include "model/ThemeManager.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/PreferenceKeys.h"
#include "platform/DesktopColorScheme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <limits>

#include "TestEntries.h"

namespace tst_lock_and_theme {

using tvmtest::finish;

namespace {

// Every row stores and reads its preferences under this one account. Each test builds its own fake
// store, so nothing stored carries over between rows.
const QString address = QStringLiteral("0xa11ce");

// Compares addresses, not contents, so it works only on references to the shared objects that
// Themes hands out. A copy of the dark theme would come back as "?".
QString themeName(const Theme &theme) {
    if (&theme == &Themes::darkTheme())
        return QStringLiteral("dark");
    if (&theme == &Themes::lightTheme())
        return QStringLiteral("light");
    return &theme == &Themes::defaultTheme() ? QStringLiteral("default") : QStringLiteral("?");
}

// The theme that the application wears now.
QString worn() {
    // Reads application-wide state, which the row before may have set. A test must have a theme
    // applied through wear before the answer says anything about that test.
    return themeName(ThemeColors::current().theme());
}

} // namespace

// The settings interface of the XDG desktop portal, as far as the colour
// scheme goes. Portals before version 2 have no ReadOne.
class FakePortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Both read methods answer with this value. It must stay a uint, because the D-Bus type of the
    // reply follows from the C++ type. The rows expect 1 to mean dark, 2 light and 0 no
    // preference.
    uint scheme = 0;
    // When false, ReadOne stays exported but answers with the bus error that a portal without the
    // method would give.
    bool hasReadOne = true;

    // Only emits the signal; scheme keeps its old value. A client therefore has to take the new
    // value from the signal, since reading again would give the old one.
    void change(const QString &group, const QString &key, uint value) {
        emit SettingChanged(group, key, QDBusVariant(QVariant::fromValue(value)));
    }

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &group, const QString &key) {
        if (!hasReadOne) {
            // sendErrorReply answers the caller itself and marks the reply as sent, so the empty
            // value returned below never reaches the bus.
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
            return {};
        }
        if (!known(group, key))
            return {};
        // One variant layer, unlike Read, so the client finds the uint directly inside the reply.
        return QDBusVariant(QVariant::fromValue(scheme));
    }
    QDBusVariant Read(const QString &group, const QString &key) {
        if (!known(group, key))
            return {};
        // The older method wraps the value twice: a variant that holds a variant that holds the
        // uint. A client that unwraps only one layer gets a variant instead of a number.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
    }

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    // On false the error reply has already gone out, so the caller must return at once and send
    // nothing more.
    bool known(const QString &group, const QString &key) {
        if (group == QLatin1String("org.freedesktop.appearance") &&
            key == QLatin1String("color-scheme"))
            return true;
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("Requested setting not found"));
        return false;
    }
};

// The lock and theme rules run without any bus. Only desktopSchemeFromThePortal talks to the
// daemon that initTestCase starts and cleanupTestCase ends.
class LockAndThemeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Without the daemon _busAddress stays empty, and the portal test takes that as its sign
        // to skip. The other tests run all the same.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // Staying in the foreground keeps the daemon a direct child of _bus, so terminate()
        // reaches it. The address is printed to standard output, where readLine picks it up.
        _bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1")});
        QVERIFY(_bus.waitForReadyRead(tvmtest::scaledMs(10000)));
        // The line ends in a newline that would otherwise become part of the address.
        _busAddress = QString::fromUtf8(_bus.readLine()).trimmed();
    }

    void cleanupTestCase() {
        // Covers the case where no daemon was found: waitForFinished answers false for a process
        // that is not running, which would fail the check below.
        if (_bus.state() == QProcess::NotRunning)
            return;
        _bus.terminate();
        QVERIFY(_bus.waitForFinished(tvmtest::scaledMs(10000)));
    }

    // Steps are separated by spaces, and a colon sets off an argument: "start:yes change:10"
    // starts the lock, expects start() to answer true, then changes the timeout to 10. The last
    // columns describe the lock after the final step.
    void lockStates_data() {
        QTest::addColumn<qint64>("timeout");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<qint64>("countdown"); // in milliseconds
        QTest::addColumn<int>("notifications");

        // One minute of timeout lasts a millisecond here; the timer fires
        // only where a step waits for it.
        const qint64 longest = std::numeric_limits<int>::max();
        QTest::newRow("start counts down")
            << qint64(30) << "start:yes" << true << false << qint64(30) << 0;
        QTest::newRow("zero is off") << qint64(0) << "start:no" << false << false << qint64(0) << 0;
        QTest::newRow("below zero is off")
            << qint64(-5) << "start:no" << false << false << qint64(0) << 0;
        QTest::newRow("restart while idle does nothing")
            << qint64(30) << "restart" << false << false << qint64(0) << 0;
        QTest::newRow("stop") << qint64(30) << "start:yes stop" << false << false << qint64(0) << 0;
        // An expired lock still counts as running, but its countdown is zero. Expiry is what
        // notifies, once.
        QTest::newRow("expiry") << qint64(30) << "start:yes expire" << true << true << qint64(0)
                                << 1;
        // The count stays at 1 here and in the next row: starting again clears the expiry without
        // a second notification.
        QTest::newRow("restart while expired starts afresh")
            << qint64(30) << "start:yes expire restart" << true << false << qint64(30) << 1;
        QTest::newRow("start while expired starts afresh")
            << qint64(30) << "start:yes expire start:yes" << true << false << qint64(30) << 1;
        // Cancel clears the expired flag, whereas stop, two rows on, ends the running state and
        // leaves the flag set.
        QTest::newRow("cancel after expiry is idle")
            << qint64(30) << "start:yes expire cancel" << false << false << qint64(0) << 1;
        QTest::newRow("stop keeps the expiry for the monitor")
            << qint64(30) << "start:yes expire stop" << false << true << qint64(0) << 1;
        // The countdown becomes the whole new timeout of 10, not 10 less the time already spent.
        QTest::newRow("longer timeout while counting")
            << qint64(5) << "start:yes change:10" << true << false << qint64(10) << 0;
        // The lock was never started here, so a new timeout is only remembered. The rows with
        // "start:no" differ: there a start was asked for and refused because of the zero.
        QTest::newRow("timeout while idle does not start")
            << qint64(5) << "change:10" << false << false << qint64(0) << 0;
        QTest::newRow("zero timeout stops")
            << qint64(5) << "start:yes change:0" << false << false << qint64(0) << 0;
        QTest::newRow("negative timeout stops")
            << qint64(5) << "start:yes change:-1" << false << false << qint64(0) << 0;
        // A delay chosen after "Never" counts at once, whether the login
        // found "Never" stored or "Never" was chosen while signed in.
        QTest::newRow("timeout after a login with zero starts at once")
            << qint64(0) << "start:no change:7" << true << false << qint64(7) << 0;
        QTest::newRow("timeout after zero was chosen starts at once")
            << qint64(5) << "start:yes change:0 change:5" << true << false << qint64(5) << 0;
        // After expiry and cancel no start is pending any more, so even a positive timeout must
        // not set the lock going.
        QTest::newRow("timeout after the expiry's sign-out does not start")
            << qint64(5) << "start:yes expire cancel change:10" << false << false << qint64(0)
            << 1;
        // Loading the stored timeout (45 unless the step names one) leaves the
        // countdown as the value promises, whatever road stored it.
        QTest::newRow("loading a timeout after Never counts at once")
            << qint64(0) << "start:no load" << true << false << qint64(45) << 0;
        QTest::newRow("loading another timeout counts it")
            << qint64(30) << "start:yes load" << true << false << qint64(45) << 0;
        QTest::newRow("loading the same timeout keeps counting")
            << qint64(30) << "start:yes load:30" << true << false << qint64(30) << 0;
        QTest::newRow("loading Never stops")
            << qint64(30) << "start:yes load:0" << false << false << qint64(0) << 0;
        QTest::newRow("loading before a login starts nothing")
            << qint64(0) << "load" << false << false << qint64(0) << 0;
        QTest::newRow("loading after the expiry's sign-out starts nothing")
            << qint64(30) << "start:yes expire cancel load" << false << false << qint64(0) << 1;
        QTest::newRow("loading leaves an expiry to the monitor")
            << qint64(30) << "start:yes expire load" << true << true << qint64(0) << 1;
        // With one millisecond to the minute, 4294967294 minutes would need as many milliseconds.
        // The countdown is expected to stop at 2147483647, while timeoutMinutes() still reports
        // the full value.
        QTest::newRow("timeout beyond the timer's range waits as long as it can")
            << longest * 2 << "start:yes" << true << false << longest << 0;
        QTest::newRow("largest timeout does not overflow")
            << qint64(30)
            << QStringLiteral("start:yes change:%1").arg(std::numeric_limits<qint64>::max()) << true
            << false << longest << 0;
    }

    // Stores the row's timeout, loads it, plays the steps in order and then compares the final
    // state. A failed check inside the loop ends the row at that step.
    void lockStates() {
        QFETCH(qint64, timeout);
        QFETCH(QString, steps);
        QFETCH(bool, running);
        QFETCH(bool, expired);
        QFETCH(qint64, countdown);
        QFETCH(int, notifications);

        FakePreferenceStore store;
        AccountPreferences preferences(store);
        store.put(address, PreferenceKeys::autoLockTimeout(),
                  Preference(Preference_Number{double(timeout)}));
        AutoLock lock(preferences, std::chrono::milliseconds(1));
        finish(lock.loadAutoLockTimeout(address));
        // The loaded value is kept as stored, even when it is below zero: the row with -5 expects
        // -5 here and a refusal only from start().
        QCOMPARE(lock.timeoutMinutes(), timeout);
        // Put in the store only after the first load, so that the lock still holds the row's
        // timeout and a bare "load" step finds a different one.
        store.put(address, PreferenceKeys::autoLockTimeout(), Preference(Preference_Number{45}));
        QSignalSpy spy(&lock, &Notifier::changed);

        for (const QString &step : steps.split(QLatin1Char(' '))) {
            const QString action = step.section(QLatin1Char(':'), 0, 0);
            // Takes everything after the first colon: "change:10" gives "10", and "stop" gives an
            // empty string. A bare "start" would therefore expect start() to answer false.
            const QString argument = step.section(QLatin1Char(':'), 1);
            if (action == QLatin1String("start"))
                QCOMPARE(lock.start(), argument == QLatin1String("yes"));
            else if (action == QLatin1String("stop"))
                lock.stop();
            else if (action == QLatin1String("restart"))
                lock.restart();
            else if (action == QLatin1String("cancel"))
                lock.cancel();
            else if (action == QLatin1String("expire"))
                QTRY_VERIFY(lock.isExpired());
            else if (action == QLatin1String("change"))
                finish(lock.changeTimeout(address, argument.toLongLong()));
            else if (action == QLatin1String("load")) {
                // "load:0" replaces the stored 45 with 0 first, as if another road had stored it,
                // and the load below then reads that.
                if (!argument.isEmpty())
                    store.put(address, PreferenceKeys::autoLockTimeout(),
                              Preference(Preference_Number{argument.toDouble()}));
                finish(lock.loadAutoLockTimeout(address));
            } else
                QFAIL(qPrintable(step));
        }
        QCOMPARE(lock.isRunning(), running);
        QCOMPARE(lock.isExpired(), expired);
        // The comparison is exact, so countdown() has to report the whole length being counted and
        // not the time left, which would shrink while the test runs.
        QCOMPARE(qint64(lock.countdown().count()), countdown);
        QCOMPARE(spy.count(), notifications);
    }

    // The data column is what themeData() answers and the worn column is what the application
    // shows. They differ when the desktop decides.
    void themeRules_data() {
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<bool>("desktopDark");
        QTest::addColumn<int>("mode"); // -1 for none
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("worn");

        QTest::newRow("signed out on a dark desktop") << "default" << true << -1 << "default"
                                                      << "default";
        // The manager's own data stays the default theme. Dark comes in only when wear receives
        // the id together with the desktop's preference.
        QTest::newRow("system on a dark desktop")
            << "system" << true << int(ThemeMode::system) << "default"
            << "dark";
        QTest::newRow("system on a light desktop")
            << "system" << false << int(ThemeMode::system) << "default"
            << "light";
        QTest::newRow("light on a dark desktop")
            << "light" << true << int(ThemeMode::light) << "light"
            << "light";
        QTest::newRow("dark on a light desktop")
            << "dark" << false << int(ThemeMode::dark) << "dark"
            << "dark";
        // The manager keeps an id it does not know and reports it unchanged, but it has no mode
        // and falls back to the default theme, whatever the desktop prefers.
        QTest::newRow("unknown id") << "sepia" << true << -1 << "default"
                                    << "default";
    }

    void themeRules() {
        QFETCH(QString, themeId);
        QFETCH(bool, desktopDark);
        QFETCH(int, mode);
        QFETCH(QString, data);
        QFETCH(QString, worn);

        FakePreferenceStore store;
        AccountPreferences preferences(store);
        // No connection was ever opened under this name, so the object is disconnected. The test
        // feeds it by hand through takePortalValue, with 1 for dark and 2 for light.
        DesktopColorScheme desktop(QDBusConnection(QStringLiteral("no bus")));
        desktop.takePortalValue(desktopDark ? 1 : 2);
        ThemeManager themes(preferences, desktop, &wear);
        store.put(address, PreferenceKeys::themeId(), Preference(Preference_String{themeId}));
        // The default look is reached by the sign-out path, which takes no account. The other ids
        // go through the store, as at a login.
        if (themeId == QLatin1String("default"))
            finish(themes.restoreDefaultTheme());
        else
            finish(themes.loadThemePreference(address));

        QCOMPARE(themes.themeId(), themeId);
        QCOMPARE(themes.themeMode() ? int(*themes.themeMode()) : -1, mode);
        QCOMPARE(themeName(themes.themeData()), data);
        // The fetched variable hides the function of the same name, hence the qualified call.
        QCOMPARE(tst_lock_and_theme::worn(), worn);
    }

    void themeFollowsSignInAndTheDesktop() {
        FakePreferenceStore store;
        AccountPreferences preferences(store);
        DesktopColorScheme desktop(QDBusConnection(QStringLiteral("no bus")));
        desktop.takePortalValue(2);
        ThemeManager themes(preferences, desktop, &wear);
        // Counts across the whole test: one for the load, one for the desktop's change, then one
        // for setThemeId and one for restoreDefaultTheme, which makes four.
        QSignalSpy spy(&themes, &Notifier::changed);

        // No stored id: the account follows the desktop, also when it changes.
        finish(themes.loadThemePreference(address));
        QCOMPARE(themes.themeId(), QStringLiteral("system"));
        QCOMPARE(worn(), QStringLiteral("light"));
        desktop.takePortalValue(1);
        QCOMPARE(worn(), QStringLiteral("dark"));
        QCOMPARE(spy.count(), 2);

        finish(themes.setThemeId(address, QStringLiteral("light")));
        finish(themes.restoreDefaultTheme()); // signed out
        QCOMPARE(worn(), QStringLiteral("default"));
        desktop.takePortalValue(2); // not followed while signed out
        // The desktop ends up dark again, so the light theme worn after the next login can only
        // come from the stored id.
        desktop.takePortalValue(1);
        QCOMPARE(spy.count(), 4);
        QCOMPARE(worn(), QStringLiteral("default"));

        // Signing out reset what is worn but not what is stored: the "light" set before is still
        // there to load.
        finish(themes.loadThemePreference(address)); // signed in again
        QCOMPARE(worn(), QStringLiteral("light"));
        QCOMPARE(finish(themes.getThemePreference(address)), QStringLiteral("light"));
    }

    void desktopSchemeFromThePortal_data() {
        QTest::addColumn<bool>("portal");
        QTest::addColumn<bool>("hasReadOne");
        QTest::addColumn<uint>("scheme");
        QTest::addColumn<bool>("dark");

        // The offscreen platform's palette is a light one.
        QTest::newRow("prefers dark") << true << true << 1u << true;
        QTest::newRow("prefers light") << true << true << 2u << false;
        QTest::newRow("no preference takes the palette") << true << true << 0u << false;
        // The client has to fall back from the refused ReadOne to Read and unwrap its double
        // variant to find the 1.
        QTest::newRow("older portal without ReadOne") << true << false << 1u << true;
        // The fake holds 1 but is never put on the bus. Answering light shows that the value came
        // from the palette.
        QTest::newRow("no portal takes the palette") << false << true << 1u << false;
    }

    void desktopSchemeFromThePortal() {
        QFETCH(bool, portal);
        QFETCH(bool, hasReadOne);
        QFETCH(uint, scheme);
        QFETCH(bool, dark);
        if (_busAddress.isEmpty())
            QSKIP("dbus-daemon is not installed");

        // Qt keeps bus connections by name for the whole process, so each row needs names of its
        // own to get fresh connections.
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        // Declared before the guard, so it is destroyed after the connections that export it have
        // been dropped.
        FakePortalSettings settings;
        settings.scheme = scheme;
        settings.hasReadOne = hasReadOne;
        // Each row owns the portal's name on the shared bus until it ends.
        const auto disconnect = qScopeGuard([&row] {
            QDBusConnection::disconnectFromBus(QStringLiteral("portal-") + row);
            QDBusConnection::disconnectFromBus(QStringLiteral("client-") + row);
        });
        {
            // The inner block releases these handles and the colour scheme before the guard drops
            // the names. A connection closes only when its last reference is gone.
            QDBusConnection server =
                QDBusConnection::connectToBus(_busAddress, QStringLiteral("portal-") + row);
            QDBusConnection client =
                QDBusConnection::connectToBus(_busAddress, QStringLiteral("client-") + row);
            QVERIFY(server.isConnected() && client.isConnected());
            if (portal) {
                // The name and the object are both in place before DesktopColorScheme is built, so
                // its first question already finds the portal.
                QVERIFY(server.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
                QVERIFY(server.registerObject(
                    QStringLiteral("/org/freedesktop/portal/desktop"), &settings,
                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
            }

            DesktopColorScheme desktop(client);
            // The fake portal answers from this same thread, so the event loop has to turn before
            // a reply can arrive. QTRY_VERIFY keeps it turning.
            QTRY_VERIFY(desktop.isSettled());
            QCOMPARE(desktop.prefersDark(), dark);

            if (portal) {
                QSignalSpy spy(&desktop, &DesktopColorScheme::changed);
                // A value that reverses the current answer: 2 when dark, otherwise 1. With "no
                // preference" the palette said light, so 1 makes it dark.
                const uint flipped = dark ? 2 : 1;
                // Another key of the same group, which must not count as a change of scheme. It
                // goes first because one sender's messages arrive in order, so it has been
                // delivered by the time the colour change is seen.
                settings.change(QStringLiteral("org.freedesktop.appearance"),
                                QStringLiteral("contrast"), flipped);
                settings.change(QStringLiteral("org.freedesktop.appearance"),
                                QStringLiteral("color-scheme"), flipped);
                QTRY_COMPARE(spy.count(), 1);
                QCOMPARE(desktop.prefersDark(), !dark);
            }
        }
    }

private:
    // Passed to ThemeManager as its way of applying a theme, so these tests change the real
    // application theme that worn() reads back.
    static void wear(const QString &themeId, bool systemPrefersDark) {
        AppTheme::apply(themeId, systemPrefersDark);
    }

    // One daemon serves every portal row. It runs from initTestCase to cleanupTestCase.
    QProcess _bus;
    // Empty when no daemon was found, which makes the portal test skip.
    QString _busAddress;
};

TVM_TEST_MAIN(LockAndThemeTest)

} // namespace tst_lock_and_theme
#include "tst_lock_and_theme.moc"
