// The settings rows, the settings home and the security pages, signed in to
// a real account of the core library in a temporary documents folder.

#include "AppModelFixture.h"
#include "FakePreferenceStore.h"
#include "SettingsWindow.h"
#include "WidgetTestSupport.h"

#include "controls/Alert.h"
#include "controls/Messenger.h"
#include "controls/SwitchMark.h"
#include "ffi/api/types/FolderFlags.h"
#include "forms/UrlForm.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/build/PackageData.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/ClipboardTimeout.h"
#include "model/preferences/PreferenceKeys.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "root/TolvenMarrisca.h"
#include "settings/PageSetting.h"
#include "settings/SwitchSetting.h"
#include "settings/security/AuthenticatorView.h"
#include "settings/security/ClipboardTimeoutView.h"

#include "TestSupport.h"
#include "fakes/FakeAccountUser.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "TestEntries.h"

namespace tst_settings {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::SettingsWindow;

namespace {

// Turns a plain future into the task type that a switch row's check must return. The future is
// taken by value, so the suspended coroutine holds its own handle to the shared state. If the
// promise was given an exception, co_await rethrows it here and the returned task fails with it.
QCoro::Task<bool> answerOf(QFuture<bool> future) {
    const bool answer = co_await future;
    co_return answer;
}

// A coroutine with no suspension point, for callbacks that must return a task but have no work to
// wait for. The co_return is what makes it a coroutine; without it the function would have to
// build a task by hand.
QCoro::Task<void> nothing() {
    co_return;
}

QString titleOf(QWidget *row) {
    return byKey<ElidedLabel>(row, QStringLiteral("title"))->text();
}

} // namespace

// Drives the real settings pages with mouse clicks and key presses, then checks the result in the
// widgets, in the running preference objects and in the stored preferences. The tests share one
// window, model and signed-in account, so what one test changes is there for the next; Qt Test
// runs the slots in the order they are declared. Several tests therefore set their own starting
// state, or put the width or the lock delay back. A slot ending in _data fills the table of rows
// for the test of the same name.
class SettingsTest : public QObject {
    Q_OBJECT

private:
    // Keeps the application under test alive for the whole run. The two raw pointers below are
    // copied from it in initTestCase and must not be used once cleanupTestCase has reset it.
    std::unique_ptr<SettingsWindow> _app;
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;

    // Asks the model afresh on each call instead of caching the user, and dereferences the result
    // at once, so it may be called only while someone is signed in.
    User &user() { return *_model->user(); }

    // Navigates and waits until the router reports the new location; events posted by the change
    // are then delivered, so that a lookup right after it sees the built page. A failed wait
    // returns from this helper alone: the test is marked as failed, but the caller's next lines
    // still run. Going to the current location passes at once.
    void goTo(const QString &location) {
        AppContext::go(location);
        QTRY_COMPARE(AppContext::location(), location);
        QCoreApplication::processEvents();
    }
    // Looks a widget up by key among those shown in the window. The result is null when there is
    // none, which the tests use both to poll for a widget that is still to come and to prove that
    // one is absent.
    QWidget *find(const QString &key) { return tvmtest::shown(_window, key); }
    // Gives the text of the toast of one kind, success unless told otherwise. An empty string
    // stands for no toast, so comparing with QString() checks that nothing was announced.
    QString toastText(const char *kind = "toast:success") {
        return _app->toastText(QString::fromLatin1(kind));
    }
    static QString bannerText() { return SettingsWindow::bannerText(); }
    static void clearMessages() { SettingsWindow::clearMessages(); }
    static void tap(QWidget *row) { QTest::mouseClick(row, Qt::LeftButton); }

private slots:
    void initTestCase() {
        _app = std::make_unique<SettingsWindow>();
        _model = _app->model;
        _window = _app->window;
    }
    void cleanupTestCase() { _app.reset(); }
    // Runs before each test and also before each data row. Without it a toast left by one row,
    // such as the reset message, could satisfy the next row's wait before its own action has
    // finished.
    void init() { clearMessages(); }

    // The switch row with its check held open until the test answers it.
    void switchRowsToggleOnlyWhenTheirCheckAllows_data() {
        QTest::addColumn<QString>("answer"); // "true", "false", "throw" or "none" (no check)
        QTest::addColumn<QString>("tapOn");  // "row", "switch" or "space"
        QTest::addColumn<bool>("enabled");
        // The row starts at false in all cases, so true here means that exactly one change went
        // through. For example, "refused" taps the switch, the check answers false and the value
        // stays false.
        QTest::addColumn<bool>("shown"); // the value after
        QTest::newRow("allowed, row") << "true" << "row" << true << true;
        QTest::newRow("allowed, switch") << "true" << "switch" << true << true;
        QTest::newRow("refused") << "false" << "switch" << true << false;
        QTest::newRow("check fails") << "throw" << "row" << true << false;
        QTest::newRow("no check, space") << "none" << "space" << true << true;
        QTest::newRow("disabled row") << "true" << "row" << false << false;
        QTest::newRow("disabled switch") << "none" << "switch" << false << false;
    }
    void switchRowsToggleOnlyWhenTheirCheckAllows() {
        QFETCH(QString, answer);
        QFETCH(QString, tapOn);
        QFETCH(bool, enabled);
        QFETCH(bool, shown);
        QList<bool> asked;
        QList<bool> changed;
        // Filled by the check callback. If it is still null after the tap, no check ran, either
        // because none was installed or because the row is disabled; the branches below depend on
        // that.
        std::shared_ptr<QPromise<bool>> pending;
        SwitchSetting::Options options{
            .value = false,
            .title = QStringLiteral("Scan"),
            .onChanged =
                [&changed](bool value) {
                    changed << value;
                    return nothing();
                },
            .enabled = enabled,
        };
        if (answer != QStringLiteral("none")) {
            // Records the value the row passes in and hands back a future that stays unfinished
            // until the test completes the promise. Each call makes a new promise, so a second
            // check would show up as a second entry in the list of asked values.
            options.onBeforeChange = [&asked, &pending](bool current) {
                asked << current;
                pending = std::make_shared<QPromise<bool>>();
                pending->start();
                return answerOf(pending->future());
            };
        }
        // Declared after the lists and the promise that the callbacks capture by reference. Locals
        // are destroyed in reverse order, so the host takes the row and its callbacks down before
        // the things they refer to are gone.
        QWidget host(_window);
        host.resize(400, 80);
        auto *row = new SwitchSetting(options, &host);
        row->resize(400, 64);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(_window));

        const auto doTap = [&] {
            if (tapOn == QStringLiteral("switch"))
                tap(byKey<SwitchMark>(row, QStringLiteral("switch")));
            else if (tapOn == QStringLiteral("space")) {
                row->setFocus();
                QTest::keyClick(row, Qt::Key_Space);
            } else
                tap(row);
        };
        doTap();
        // Three outcomes of the first tap are told apart here. With a check, the row must have
        // asked once with its current value, false, and be waiting. Without a check an enabled row
        // must not be waiting at all. A disabled row must not have asked.
        if (pending) {
            QCOMPARE(asked, QList<bool>{false});
            QVERIFY(row->isPending());
            // A second tap while the check is out runs no second check.
            doTap();
            QCOMPARE(asked.size(), 1);
            // The value must not flip ahead of the answer: while the check is undecided the row
            // still reports false.
            QCOMPARE(row->value(), false);
            if (answer == QStringLiteral("throw"))
                pending->setException(std::make_exception_ptr(std::runtime_error("no device")));
            else
                pending->addResult(answer == QStringLiteral("true"));
            // The result or the exception has to be set before this call, because a finished
            // promise accepts neither. Finishing wakes the coroutine waiting on the future, which
            // may need a turn of the event loop, hence the polling wait that follows.
            pending->finish();
            QTRY_VERIFY(!row->isPending());
        } else if (enabled) {
            QVERIFY(!row->isPending());
        } else {
            QVERIFY(asked.isEmpty());
        }
        QTRY_COMPARE(row->value(), shown);
        QCOMPARE(row->switchMark()->isOn(), shown);
        // The change callback must fire once with the new value, or not at all. "allowed, row"
        // asks with false, is answered true and reports {true}; "check fails" asks with false and
        // reports an empty list.
        QCOMPARE(changed, shown ? QList<bool>{true} : QList<bool>{});
        if (answer == QStringLiteral("throw"))
            QTRY_VERIFY(toastText("toast:error").contains(QStringLiteral("no device"),
                                                          Qt::CaseInsensitive));

        // Built again from a different value, the row keeps what it shows.
        options.value = !shown;
        // The new title shows that the options really were applied, so the unchanged value is not
        // just the effect of an ignored call. With shown true, the options now say false and the
        // row must still report true.
        options.title = QStringLiteral("Scan again");
        row->setOptions(options);
        QCOMPARE(row->value(), shown);
        QCOMPARE(titleOf(row), QStringLiteral("Scan again"));
        clearMessages();
    }

    void theHomeRowsOpenTheirPages_data() {
        QTest::addColumn<QString>("key"); // empty: the devices row, found by its text
        QTest::addColumn<QString>("location");
        // Uses the key as the name of the data row, except for the empty key, which would leave
        // the row nameless in the test output and so is called "devices".
        const auto row = [](const char *key, const char *location) {
            QTest::newRow(*key ? key : "devices")
                << QString::fromLatin1(key) << QString::fromLatin1(location);
        };
        row("settings:account-manage", "/settings/account/manage");
        row("settings:manage-folders", "/settings/account/folders");
        row("settings:account-servers", "/settings/account/servers");
        row("", "/settings/account/devices");
        row("settings:security:authentication", "/settings/security/authentication");
        row("settings:security:password-check", "/settings/security/password-check");
        row("settings:security:auto-lock", "/settings/security/auto-lock");
        row("settings:security:report", "/settings/security/report");
        row("settings:security:use-authenticator", "/settings/security/authenticator");
        row("settings:clipboard:timeout", "/settings/security/clipboard");
        row("settings:appearance:theme", "/settings/theme");
        row("settings:appearance:language", "/settings/language");
        row("settings:appearance:shortcut-menu", "/settings/shortcut-menu");
        row("settings:general:about", "/settings/about");
        row("settings:general:contact", "/settings/contact");
        row("settings:general:software-update", "/settings/update");
        row("settings:advanced:audit-log", "/settings/logs/audit");
        row("settings:advanced:app-log", "/settings/logs/app");
    }
    void theHomeRowsOpenTheirPages() {
        QFETCH(QString, key);
        QFETCH(QString, location);
        goTo(QStringLiteral("/settings"));
        QWidget *home = find(QStringLiteral("Settings"));
        QVERIFY(home);
        QWidget *row = nullptr;
        if (key.isEmpty()) {
            // With no key to search by, the row is picked by its visible title, so this depends on
            // the pages being shown in English. The check on the object name guards the assumption
            // itself: once the row gets a key, the test fails and the table should use that key.
            for (PageSetting *page : home->findChildren<PageSetting *>()) {
                if (titleOf(page) == QStringLiteral("Devices")) {
                    QVERIFY2(page->objectName().isEmpty(), "the devices row has no key");
                    row = page;
                }
            }
        } else {
            row = byKey<QWidget>(home, key);
        }
        QVERIFY(row);
        tap(row);
        QTRY_COMPARE(AppContext::location(), location);
    }

    // Down and Up go from row to row of the home page, across its sections.
    void theArrowsMoveBetweenTheHomeRows() {
        goTo(QStringLiteral("/settings"));
        QWidget *home = find(QStringLiteral("Settings"));
        QVERIFY(home);
        // Keyboard focus exists only in an active window. Without this wait focusWidget() could be
        // null or belong to another window, and the comparisons below would fail for reasons
        // unrelated to the arrows.
        home->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(home->window()));
        QWidget *manage = byKey<QWidget>(home, "settings:account-manage");
        QWidget *folders = byKey<QWidget>(home, "settings:manage-folders");
        manage->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(manage->hasFocus());
        QTest::keyClick(manage, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), folders);
        QTest::keyClick(folders, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), manage);
        // From the last row of a section into the next section.
        QWidget *timeout = byKey<QWidget>(home, "settings:clipboard:timeout");
        QWidget *theme = byKey<QWidget>(home, "settings:appearance:theme");
        timeout->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(timeout->hasFocus());
        // Allows for up to three stops between the last security row checked here and the theme
        // row, and stops pressing as soon as the theme row has focus so as not to run past it. If
        // four presses are not enough, the comparison after the loop fails.
        for (int presses = 0; presses < 4 && QApplication::focusWidget() != theme; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), theme);
    }

    // Enter on a row opens its page; the back arrow, pressed from the
    // keyboard, comes back to that very row, narrow (the drawer folded
    // behind ☰) and wide, from the home and from a page under it.
    void backFromAPageFocusesTheRowItCameFrom_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("key");
        QTest::newRow("narrow, theme") << 767 << "/settings"
                                       << "settings:appearance:theme";
        QTest::newRow("narrow, audit log") << 767 << "/settings"
                                           << "settings:advanced:audit-log";
        // Starts on a page below the home, so going back must lead to that page and its row and
        // not to the settings home.
        QTest::newRow("narrow, account report") << 767 << "/settings/account/manage"
                                                << "settings:account-report";
        QTest::newRow("wide, servers") << 1280 << "/settings"
                                       << "settings:account-servers";
    }
    void backFromAPageFocusesTheRowItCameFrom() {
        QFETCH(int, width);
        QFETCH(QString, from);
        QFETCH(QString, key);
        const QSize before = _window->size();
        // Runs on each way out of the test, including the early return of a failed check. The
        // window is shared, so a narrow width left behind would change the layout for the tests
        // that follow.
        const auto restore = qScopeGuard([&] { _window->resize(before); });
        _window->resize(width, 900);
        goTo(from);
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        QWidget *row = nullptr;
        // The lookup sits inside the macro because the macro evaluates its expression again on
        // each try; the pointer ends up holding the widget from the try that succeeded. The extra
        // parentheses mark the assignment as intended.
        QTRY_VERIFY((row = find(key)));
        row->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(row->hasFocus());
        QTest::keyClick(row, Qt::Key_Return);
        // The table does not name the target page, so it is enough here that the location has left
        // the starting one.
        QTRY_VERIFY(AppContext::location() != from);
        QWidget *bar = nullptr;
        QTRY_VERIFY((bar = find(QStringLiteral("app-bar:back"))));
        auto *back = byKey<QWidget>(bar, QStringLiteral("back"));
        back->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(back->hasFocus());
        QTest::keyClick(back, Qt::Key_Return);
        QTRY_COMPARE(AppContext::location(), from);
        // Compares widget addresses, not keys. The page underneath must therefore survive the
        // round trip; a page built anew with an equal-looking row would not pass.
        QTRY_COMPARE(QApplication::focusWidget(), row);
        // And it stays there once the page has settled.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), row);
    }

    void theGridViewRowStoresThePreference() {
        goTo(QStringLiteral("/settings"));
        GridViewPreference &grid = user().preferences().gridView();
        // Reads the starting value instead of assuming one, so the test holds whichever way the
        // preference stands. The tap must flip both the running preference and the value stored
        // under the account's address.
        const bool before = grid.value();
        tap(find(QStringLiteral("settings:appearance:grid-view")));
        QTRY_COMPARE(grid.value(), !before);
        QCOMPARE(finish(AccountPreferences::instance().getBool(user().address(),
                                                               PreferenceKeys::gridView())),
                 std::optional<bool>(!before));
    }

    void resetAsksFirstAndPutsTheDefaultsBack() {
        const QString address = user().address();
        AutoLock &lock = _model->authPreferences().autoLock();
        ClipboardTimeout &clipboard = user().preferences().security().clipboardTimeout();
        // Neither 5 minutes nor 15 seconds is a default, so a reset to 30 and 90 is visible in
        // both values.
        finish(lock.changeTimeout(address, 5));
        finish(clipboard.changeTimeout(address, 15));
        // Loads the two delays into new objects from the shared account preferences. Asking the
        // session's own objects would prove only what is in memory, not what was written. The pair
        // holds minutes first, then seconds.
        const auto stored = [&address] {
            AutoLock freshLock(AccountPreferences::instance());
            ClipboardTimeout freshClipboard(AccountPreferences::instance());
            finish(freshLock.loadAutoLockTimeout(address));
            finish(freshClipboard.loadPreferences(address));
            return std::pair<int64_t, int64_t>(freshLock.timeoutMinutes(),
                                               freshClipboard.seconds());
        };
        QCOMPARE(stored(), (std::pair<int64_t, int64_t>(5, 15)));
        goTo(QStringLiteral("/settings"));
        GridViewPreference &grid = user().preferences().gridView();
        // The grid view may have been left on or off by an earlier test, and a blind tap could
        // switch it off. It has to be on before the reset, or its return to off would show
        // nothing.
        if (!grid.value())
            tap(find(QStringLiteral("settings:appearance:grid-view")));
        QTRY_VERIFY(grid.value());
        // Cancels first, then confirms, opening the dialog anew each time. After the cancel the
        // stored pair must still be (5, 15) with no toast; after the submit it must be (30, 90).
        for (const char *button : {"dialog-cancel", "dialog-submit"}) {
            tap(find(QStringLiteral("settings:general:reset-preferences")));
            QTRY_VERIFY(_window->findChild<DialogRoute *>(QStringLiteral("reset-preferences")));
            auto *dialog = _window->findChild<DialogRoute *>(QStringLiteral("reset-preferences"));
            tap(byKey<QPushButton>(dialog, QString::fromLatin1(button)));
            // The old dialog has to be gone before the next round, since the lookup goes by name
            // and could otherwise find the closing one.
            QTRY_VERIFY(!_window->findChild<DialogRoute *>(QStringLiteral("reset-preferences")));
            if (QByteArray(button) == "dialog-cancel") {
                QCoreApplication::processEvents();
                QCOMPARE(stored(), (std::pair<int64_t, int64_t>(5, 15)));
                QCOMPARE(toastText(), QString());
            }
        }
        QTRY_COMPARE(toastText(), QStringLiteral("Preferences reset to defaults"));
        QCOMPARE(stored(), (std::pair<int64_t, int64_t>(30, 90)));
        QCOMPARE(bannerText(), QString());
        // The running session and the page show the defaults at once.
        QCOMPARE(lock.timeoutMinutes(), 30);
        QCOMPARE(clipboard.seconds(), ClipboardTimeout::defaultSeconds);
        QVERIFY(!grid.value());
        QTRY_VERIFY(!qobject_cast<SwitchSetting *>(find(QStringLiteral("settings:appearance:grid-view")))
                         ->value());
    }

    // The appearance rows, made again by a reset, keep their place in the
    // Tab order: after the security rows, before the general ones.
    void resetKeepsTheTabOrder() {
        goTo(QStringLiteral("/settings"));
        tap(find(QStringLiteral("settings:general:reset-preferences")));
        QTRY_VERIFY(_window->findChild<DialogRoute *>(QStringLiteral("reset-preferences")));
        auto *dialog = _window->findChild<DialogRoute *>(QStringLiteral("reset-preferences"));
        tap(byKey<QPushButton>(dialog, QStringLiteral("dialog-submit")));
        QTRY_COMPARE(toastText(), QStringLiteral("Preferences reset to defaults"));
        // The rows are built again once the reset is stored: Tab is tried
        // until the page has settled, from rows found anew each time.
        const auto tabFrom = [this](const QString &key) {
            QWidget *row = find(key);
            if (!row || !row->isVisible())
                return QString();
            // A row may pass its focus on to a child. The key press must go to the widget that
            // actually holds the focus, as the focus check below also assumes.
            QWidget *stop = row->focusProxy() ? row->focusProxy() : row;
            stop->setFocus(Qt::TabFocusReason);
            if (!stop->hasFocus())
                return QString();
            QTest::keyClick(stop, Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            return focus ? focus->objectName() : QString();
        };
        QTRY_COMPARE(tabFrom(QStringLiteral("settings:clipboard:timeout")),
                     QStringLiteral("settings:appearance:theme"));
        // From the last appearance row on to the general section.
        QTRY_COMPARE(tabFrom(QStringLiteral("settings:appearance:grid-view")),
                     QStringLiteral("settings:general:about"));
    }

    void delayRowsAreTitledAndKeyedByTheirValue_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        // The number at the end of a key is the delay in the page's own unit, minutes for the
        // auto-lock and seconds for the clipboard. So 60 is titled "1 hour" on the first page and
        // 120 is "2 minutes" on the second, while 90 stays "90 seconds". Zero means never on both.
        QTest::newRow("5 minutes") << "auto-lock" << "settings:security:auto-lock:5" << "5 minutes";
        QTest::newRow("1 hour") << "auto-lock" << "settings:security:auto-lock:60" << "1 hour";
        QTest::newRow("lock never") << "auto-lock" << "settings:security:auto-lock:0" << "Never";
        QTest::newRow("90 seconds")
            << "clipboard" << "settings:security:clipboard-timeout:90" << "90 seconds";
        QTest::newRow("2 minutes")
            << "clipboard" << "settings:security:clipboard-timeout:120" << "2 minutes";
        QTest::newRow("clipboard never")
            << "clipboard" << "settings:security:clipboard-timeout:0" << "Never";
    }
    void delayRowsAreTitledAndKeyedByTheirValue() {
        QFETCH(QString, page);
        QFETCH(QString, key);
        QFETCH(QString, title);
        goTo(QStringLiteral("/settings/security/") + page);
        QWidget *row = find(key);
        QVERIFY(row);
        QCOMPARE(titleOf(row), title);
    }

    void choosingADelayChangesTheLock() {
        AutoLock &lock = _model->authPreferences().autoLock();
        // Sets a known delay before the page is opened, because the page reads the value when it
        // is built. The lock is started by hand so that the later checks can tell a stopped lock
        // from one that never ran.
        finish(lock.changeTimeout(user().address(), 30));
        lock.start();
        goTo(QStringLiteral("/settings/security/auto-lock"));
        QCOMPARE(find("settings:security:auto-lock:30")->property("selected").toBool(), true);
        tap(find("settings:security:auto-lock:60"));
        QTRY_COMPARE(lock.timeoutMinutes(), 60);
        // Looks the row up on each try and tests it for null first, as the page may be replacing
        // its rows while the choice is taken over.
        QTRY_VERIFY(find("settings:security:auto-lock:60") &&
                    find("settings:security:auto-lock:60")->property("selected").toBool());
        QCOMPARE(find("settings:security:auto-lock:30")->property("selected").toBool(), false);
        QVERIFY(lock.isRunning());
        // A running lock must take on the new delay without another start() from the test: 60
        // minutes gives a countdown of 3,600,000 milliseconds.
        QCOMPARE(lock.countdown(), std::chrono::milliseconds(std::chrono::minutes(60)));
        tap(find("settings:security:auto-lock:0"));
        QTRY_COMPARE(lock.timeoutMinutes(), 0);
        QVERIFY(!lock.isRunning());
        // "Never" is stored as an explicit 0. An empty optional would mean that nothing had been
        // written, and a later load could then not tell the choice from an unset preference.
        QCOMPARE(finish(AccountPreferences::instance().getInt(user().address(),
                                                              PreferenceKeys::autoLockTimeout())),
                 std::optional<int64_t>(0));
        // A delay after "Never" counts down again at once.
        tap(find("settings:security:auto-lock:5"));
        QTRY_COMPARE(lock.timeoutMinutes(), 5);
        QVERIFY(lock.isRunning());
        QCOMPARE(lock.countdown(), std::chrono::milliseconds(std::chrono::minutes(5)));
        finish(lock.changeTimeout(user().address(), 30));
    }

    // "Never" chosen, then Reset to defaults: the page shows 30 minutes and
    // the lock counts them; a delay chosen afterwards counts too.
    void resetAfterNeverCountsTheShownDelay() {
        AutoLock &lock = _model->authPreferences().autoLock();
        finish(lock.changeTimeout(user().address(), 30));
        lock.start();
        goTo(QStringLiteral("/settings/security/auto-lock"));
        tap(find("settings:security:auto-lock:0"));
        QTRY_COMPARE(lock.timeoutMinutes(), 0);
        QVERIFY(!lock.isRunning());

        goTo(QStringLiteral("/settings"));
        tap(find(QStringLiteral("settings:general:reset-preferences")));
        QTRY_VERIFY(_window->findChild<DialogRoute *>(QStringLiteral("reset-preferences")));
        tap(byKey<QPushButton>(
            _window->findChild<DialogRoute *>(QStringLiteral("reset-preferences")),
            QStringLiteral("dialog-submit")));
        QTRY_COMPARE(toastText(), QStringLiteral("Preferences reset to defaults"));
        // Choosing "Never" stopped the lock and the test does not start it again, so the reset
        // itself must have done so. There is no polling here: the lock has to be running by the
        // time the toast is up.
        QVERIFY(lock.isRunning());
        QCOMPARE(lock.countdown(), std::chrono::milliseconds(std::chrono::minutes(30)));

        goTo(QStringLiteral("/settings/security/auto-lock"));
        QTRY_VERIFY(find("settings:security:auto-lock:30") &&
                    find("settings:security:auto-lock:30")->property("selected").toBool());
        tap(find("settings:security:auto-lock:5"));
        QTRY_COMPARE(lock.timeoutMinutes(), 5);
        QVERIFY(lock.isRunning());
        QCOMPARE(lock.countdown(), std::chrono::milliseconds(std::chrono::minutes(5)));
        finish(lock.changeTimeout(user().address(), 30));
        // The page reads the value when it is built: leave it for the next test.
        goTo(QStringLiteral("/settings"));
    }

    // A current value that is not among the choices checks no row; tapping
    // the checked row writes nothing.
    void theCheckedDelayWritesNothing() {
        // A store of its own that records the calls made to it, so the test can count writes and
        // leaves the account's preferences alone.
        FakePreferenceStore store;
        AccountPreferences preferences(store);
        ClipboardTimeout timeout(preferences);
        finish(timeout.changeTimeout(QStringLiteral("a"), 45));
        ClipboardTimeoutView view(timeout, QStringLiteral("a"), AppContext::intl(), _window);
        view.show();
        for (const int64_t value : ClipboardTimeoutView::values) {
            const QString key = QStringLiteral("settings:security:clipboard-timeout:%1").arg(value);
            QCOMPARE(byKey<QWidget>(&view, key)->property("selected").toBool(), false);
        }
        // A second view is built after the change because the first one was built with 45 seconds
        // as the current value.
        finish(timeout.changeTimeout(QStringLiteral("a"), 90));
        ClipboardTimeoutView checked(timeout, QStringLiteral("a"), AppContext::intl(), _window);
        checked.show();
        // Drops the calls made while setting up the delay, so that what is compared below comes
        // from the tap alone.
        store.calls.clear();
        tap(byKey<QWidget>(&checked, QStringLiteral("settings:security:clipboard-timeout:90")));
        QCoreApplication::processEvents();
        QCOMPARE(store.calls, QStringList());
        QVERIFY(!checked.lastChosen());
    }

    void theAuthenticatorTurnsOnAndSyncs() {
        AuthenticatorPreference &preference = user().preferences().security().authenticator();
        // Needs an account whose authenticator folder was never turned on. The test leaves sync
        // enabled, which cannot be undone, so any test that needs the folder off has to come
        // before this one or use another account.
        QVERIFY(!preference.enabled());
        goTo(QStringLiteral("/settings/security/authenticator"));
        QWidget *enable = find("settings:security:authenticator:enabled");
        QVERIFY(enable);
        QVERIFY(!find("settings:security:authenticator:sync")->isEnabled());
        QVERIFY(!find("settings:security:authenticator:notice"));

        tap(enable);
        QTRY_VERIFY(preference.enabled());
        QTRY_VERIFY(find("settings:security:authenticator:notice"));
        const std::optional<Summary> folder = user().folders().authenticator();
        QVERIFY(folder);
        QVERIFY(folder->flags & FolderFlags::Authenticator);
        // A new authenticator folder starts out excluded from sync. The later tap on the sync row
        // is expected to clear this flag while the folder itself remains.
        QVERIFY(folder->flags & FolderFlags::NoSync);
        QCOMPARE(finish(AccountPreferences::instance().getBool(
                     user().address(), PreferenceKeys::authenticatorEnabled())),
                 std::optional<bool>(true));
        QCOMPARE(titleOf(find("settings:security:authenticator:enabled")),
                 QStringLiteral("Disable authenticator folder"));
        auto *notice = qobject_cast<Alert *>(find("settings:security:authenticator:notice"));
        QVERIFY(notice);
        QCOMPARE(notice->findChild<QLabel *>()->text(),
                 QStringLiteral("Once sync is enabled it cannot be disabled"));

        QWidget *sync = find("settings:security:authenticator:sync");
        QVERIFY(sync->isEnabled());
        tap(sync);
        QTRY_VERIFY(!(user().folders().authenticator()->flags & FolderFlags::NoSync));
        // The row counts as done when it is on and can no longer be switched. It is looked up on
        // each call, since the page may have built it again after the folder changed.
        const auto syncRowDone = [this] {
            auto *row = qobject_cast<SwitchSetting *>(find("settings:security:authenticator:sync"));
            return row && row->value() && !row->isEnabled();
        };
        QTRY_VERIFY(syncRowDone());
        notice = qobject_cast<Alert *>(find("settings:security:authenticator:notice"));
        QCOMPARE(notice->findChild<QLabel *>()->text(),
                 QStringLiteral("Authenticator sync has been enabled and cannot be disabled"));
        QCOMPARE(bannerText(), QString());

        // Opened again, the page reads the folder's state afresh.
        goTo(QStringLiteral("/settings"));
        goTo(QStringLiteral("/settings/security/authenticator"));
        QTRY_VERIFY(syncRowDone());
    }

    void aFailedAuthenticatorCallChangesNothing_data() {
        QTest::addColumn<QString>("method");
        QTest::newRow("enable") << "enableAuthenticatorFolder";
        QTest::newRow("sync") << "setAuthenticatorSyncEnabled";
    }
    void aFailedAuthenticatorCallChangesNothing() {
        QFETCH(QString, method);
        const bool enabling = method == QStringLiteral("enableAuthenticatorFolder");
        FakePreferenceStore store;
        AccountPreferences preferences(store);
        AutoLock lock(preferences);
        UserPreferences userPreferences(preferences, lock);
        AuthenticatorPreference &preference = userPreferences.security().authenticator();
        const QString address = QStringLiteral("0xa11ce");
        // The sync row is disabled until the authenticator is on, so without this the tap in the
        // "sync" case would do nothing and the failing call would never be reached.
        if (!enabling)
            finish(preference.setEnabled(address, true));
        store.calls.clear();
        auto account = std::make_shared<FakeAccountUser>();
        account->fail(method, CoreLibError(QStringLiteral("the folder is locked")));
        Summary authenticator;
        authenticator.id = QUuid::createUuid();
        authenticator.name = QStringLiteral("Authenticator");
        authenticator.flags = FolderFlags::Authenticator | FolderFlags::NoSync;
        UserServices services;
        // The services hold a plain pointer to the preferences. These are declared before the
        // user, so they are destroyed after it.
        services.preferences = &userPreferences;
        User fake(account, TrustedDevice{}, std::make_unique<UserFolders>(QList{authenticator}),
                  std::make_unique<UserName>(AccountInfo{address, QStringLiteral("Alice")}),
                  services);
        AuthenticatorView view(fake, _window);
        view.show();
        // Set up before the tap, so that a signal emitted straight away is counted too. A failed
        // call must settle exactly once.
        QSignalSpy settled(&view, &AuthenticatorView::settled);
        const QString key = enabling ? QStringLiteral("settings:security:authenticator:enabled")
                                     : QStringLiteral("settings:security:authenticator:sync");
        tap(tvmtest::shown(&view, key));
        QTRY_COMPARE(settled.size(), 1);
        QTRY_COMPARE(bannerText(), QStringLiteral("The folder is locked"));
        // What must stay as it was depends on the case. For "enable" the preference remains off,
        // the sync row disabled and the notice absent. For "sync" the preference remains on, the
        // sync row can still be tapped and the notice is shown, but sync itself is off.
        QCOMPARE(preference.enabled(), !enabling);
        QVERIFY(!view.syncEnabled());
        // The failure must come before any write: a preference stored as enabled without its
        // folder would leave the two out of step.
        QCOMPARE(store.calls, QStringList());
        // The rows are made afresh from the real state.
        QTRY_VERIFY(tvmtest::shown<SwitchSetting>(&view, key));
        QVERIFY(!tvmtest::shown<SwitchSetting>(&view, key)->value());
        auto *sync = tvmtest::shown<SwitchSetting>(&view, "settings:security:authenticator:sync");
        QCOMPARE(sync->isEnabled(), !enabling);
        QCOMPARE(tvmtest::shown(&view, "settings:security:authenticator:notice") != nullptr,
                 !enabling);
    }

    // Tab goes from the switch to the server field, then to the button
    // beside it that stores the field's address.
    void tabReachesTheBreachCheckServerBeforeItsButton() {
        goTo(QStringLiteral("/settings/security/password-check"));
        QWidget *enabled = find(QStringLiteral("settings:security:password-check:enabled"));
        QVERIFY(enabled);
        QWidget *start = enabled->focusProxy() ? enabled->focusProxy() : enabled;
        start->setFocus(Qt::TabFocusReason);
        QStringList reached;
        // Sends each Tab to whichever widget has the focus at that moment and notes the name of
        // the next one. Two presses from the switch must give the address field and then the
        // button, with no stop in between.
        for (int presses = 0; presses < 2; ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, (QStringList{QStringLiteral("url-input"),
                                       QStringLiteral("password-check:update-server")}));
    }

    void theBreachCheckServerTakesOnlyWebAddresses_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("https") << "https://breach.example/range"
                               << "https://breach.example/range";
        // A bare host is completed with https. The row below it shows that an explicit http and a
        // port are kept, while trailing spaces are removed.
        QTest::newRow("host only") << "breach.example" << "https://breach.example";
        QTest::newRow("http, spaces") << "http://10.0.0.2:8080/r  " << "http://10.0.0.2:8080/r";
        QTest::newRow("no host") << "https://" << "";
        QTest::newRow("ftp") << "ftp://x" << "";
    }
    void theBreachCheckServerTakesOnlyWebAddresses() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        PasswordCheck &check = user().preferences().security().passwordCheck();
        const QString before = check.server();
        goTo(QStringLiteral("/settings/security/password-check"));
        QWidget *server = find(QStringLiteral("password-check:server"));
        QVERIFY(server);
        tvmtest::retype(byKey<QLineEdit>(server, QStringLiteral("url-input")), typed);
        tap(byKey<QPushButton>(server, QStringLiteral("password-check:update-server")));
        // Reads the stored address from the account preferences, apart from the running object, so
        // both can be compared. The result is empty when no address has been stored.
        const auto read = [this] {
            return finish(AccountPreferences::instance().getString(
                user().address(), PreferenceKeys::hashCheckServer()));
        };
        if (stored.isEmpty()) {
            auto *form = byKey<UrlForm>(server, QStringLiteral("urlForm"));
            QTRY_COMPARE(form->errors().value(QStringLiteral("url")),
                         std::optional<QString>(QStringLiteral("must be a valid URL")));
            QCOMPARE(check.server(), before);
            QCOMPARE(toastText(), QString());
            // A refused address must not be written. Nothing may have been stored yet, with the
            // address in use being a default, so an empty result counts as unchanged.
            QCOMPARE(read().value_or(before), before);
            return;
        }
        QTRY_COMPARE(toastText(), QStringLiteral("Updated password check server"));
        QCOMPARE(check.server(), stored);
        QCOMPARE(read(), std::optional<QString>(stored));
    }
};

// The class with Q_OBJECT is defined in this source file, not in a header, so the code that moc
// generates for it has to be included at the end. That include stands outside the namespace
// because moc writes qualified names.
TVM_TEST_MAIN(SettingsTest)

} // namespace tst_settings
#include "tst_settings.moc"
