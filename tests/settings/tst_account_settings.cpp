// The account page: its tiles, the authenticator export that follows the
// folder, the danger zone's colours in both themes and the account facts.

#include "Awaited.h"
#include "SettingsWindow.h"

#include "controls/BoxTitle.h"
#include "controls/InfoPairCopyable.h"
#include "ffi/api/user/AccountUser.h"
#include "helpers/AppClipboard.h"
#include "icons/ElidedLabel.h"
#include "navigation/DialogRoute.h"
#include "settings/account/DangerZoneSetting.h"
#include "settings/account/ManageAccountSettings.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <algorithm>

#include "TestEntries.h"

namespace tst_account_settings {

using tvmtest::finish;
using tvmtest::SettingsWindow;

namespace {

// Each test hands this route to openPage() together with the name ManageAccountSettings. The
// report tile leads to the same path with /report added.
const QString page = QStringLiteral("/settings/account/manage");

} // namespace

// One window and one account serve all the tests and data rows, so what a test changes in the
// account is still there for the next one. The colour tests therefore choose their theme
// themselves, and the folder tests delete the folders they add.
class AccountSettingsTest : public QObject {
    Q_OBJECT

private:
    // Built in initTestCase() and reset in cleanupTestCase(), while the QApplication of the entry
    // point is still alive, since widgets must not outlive it.
    std::unique_ptr<SettingsWindow> _app;

    QString address() const { return _app->user().address(); }
    // The label is dereferenced unchecked, so the row must not be null and must hold an
    // ElidedLabel keyed "title".
    QString titleOf(QWidget *row) const {
        return tvmtest::byKey<ElidedLabel>(row, QStringLiteral("title"))->text();
    }
    // Searches all descendants of the window by object name and gives null when there is no such
    // dialog. The tests poll it both ways: until it is set after opening, until it is null after
    // closing.
    DialogRoute *windowDialog(const QString &name) const {
        return _app->window->findChild<DialogRoute *>(name);
    }
    // The danger zone's title, null while the page is not shown.
    QLabel *dangerZoneTitle() const {
        QWidget *zone = _app->find(QStringLiteral("settings:danger-zone"));
        auto *title = zone ? zone->findChild<BoxTitle *>() : nullptr;
        return title ? title->title() : nullptr;
    }
    // Whether some pixel of the label as drawn has exactly the colour.
    static bool drawnIn(QLabel *label, QRgb colour) {
        // Grabbing the label checks what is really painted, not only what the palette asks for.
        // Antialiased edges blend with the background, so one exact pixel is enough. Alpha counts
        // too: 0xFFDE3730 matches only a fully opaque pixel.
        const QImage picture = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixel(x, y) == colour)
                    return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase() { _app = std::make_unique<SettingsWindow>(&TolvenMarrisca::wearTheme); }
    void cleanupTestCase() { _app.reset(); }
    // Runs before each test function and also before each data row, so messages are cleared
    // between the rows of one test as well.
    void init() { SettingsWindow::clearMessages(); }

    // The keys follow no single pattern: "settings:account-rename" has a dash where
    // "settings:account:compact" has a colon, so a new row must take the key exactly as the tile
    // sets it. The authenticator export is left out because its tile depends on a folder; it has a
    // test of its own.
    void tilesShowTheirTitles_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("info") << "settings:account-info"
                              << "Account info";
        QTest::newRow("rename") << "settings:account-rename"
                                << "Account name";
        QTest::newRow("report") << "settings:account-report"
                                << "Report";
        QTest::newRow("export archive") << "settings:export-archive"
                                        << "Export archive";
        QTest::newRow("restore archive") << "settings:restore-archive"
                                         << "Restore archive";
        QTest::newRow("import") << "settings:migrate-import"
                                << "Import";
        QTest::newRow("export") << "settings:migrate-export"
                                << "Export";
        QTest::newRow("change password") << "settings:account:change-password"
                                         << "Change password";
        QTest::newRow("update cipher") << "settings:account:update-cipher"
                                       << "Update cipher";
        QTest::newRow("compact") << "settings:account:compact"
                                 << "Compact account";
        QTest::newRow("delete") << "settings:account:delete"
                                << "Delete account";
    }
    void tilesShowTheirTitles() {
        QFETCH(QString, key);
        QFETCH(QString, title);
        _app->openPage(page, QStringLiteral("ManageAccountSettings"));
        QWidget *row = _app->find(key);
        // Stops here with the key in the message, before titleOf() would dereference a null row.
        QVERIFY2(row, qPrintable(key));
        QCOMPARE(titleOf(row), title);
    }

    void reportTileGoesToTheReport() {
        _app->openPage(page, QStringLiteral("ManageAccountSettings"));
        QTest::mouseClick(_app->find(QStringLiteral("settings:account-report")), Qt::LeftButton);
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/settings/account/manage/report"));
    }

    // Gone once the authenticator folder is deleted, shown again once it
    // exists (a new account starts with one).
    void authenticatorExportFollowsTheFolder() {
        _app->openPage(page, QStringLiteral("ManageAccountSettings"));
        const QString key = QStringLiteral("settings:export-authenticator");
        User &user = _app->user();
        // The account may or may not have the folder at this point. Deleting it when present
        // brings both cases to the same start, an account without the folder.
        if (const std::optional<Summary> first = user.folders().authenticator()) {
            QTRY_VERIFY(_app->find(key));
            finish(user.deleteFolder(*first));
        }
        // The page is not opened again anywhere in this test, so the tile has to go and come back
        // on the page that is already showing. That happens through the event loop, hence the
        // polling.
        QTRY_VERIFY(!_app->find(key));
        const Summary folder = finish(tvmtest::awaited(
            user.account().enableAuthenticatorFolder(QStringLiteral("Authenticator"))));
        // The folder was enabled through the account handle and not through User, so the folders
        // are loaded again before the tile is expected.
        finish(user.loadFolders());
        QTRY_VERIFY(_app->find(key));
        QCOMPARE(titleOf(_app->find(key)), QStringLiteral("Authenticator export"));
        // Leaves the account without an authenticator folder. A later test that needs one has to
        // enable it itself.
        finish(user.deleteFolder(folder));
        QTRY_VERIFY(!_app->find(key));
    }

    // The folder an import adds while its dialog is open leaves the tiles in
    // place: closed, the dialog gives the focus back to the Import tile.
    void importTileKeepsTheFocusWhenAFolderIsAdded() {
        _app->openPage(page, QStringLiteral("ManageAccountSettings"));
        // A QPointer turns null when its widget is destroyed. If the page rebuilt its tiles, the
        // last focus check would fail even if a new Import tile had the focus.
        const QPointer<QWidget> tile = _app->find(QStringLiteral("settings:migrate-import"));
        QVERIFY(tile);
        // The dialog is opened from the keyboard, so the tile verifiably holds the focus at the
        // moment the dialog takes it.
        tile->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tile->hasFocus());
        QTest::keyClick(tile, Qt::Key_Return);
        QTRY_VERIFY(windowDialog(QStringLiteral("import-secrets")));
        User &user = _app->user();
        // Takes the place of a real import: the folder is added through User while the dialog is
        // still open.
        const Summary added = finish(user.createFolder(QStringLiteral("Imported here")));
        // Waits for the new folder to be in the list, compared by id, so that the change has
        // reached the model before the dialog is closed.
        QTRY_VERIFY(std::any_of(user.folders().list().cbegin(), user.folders().list().cend(),
                                [&added](const Summary &f) { return f.id == added.id; }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!windowDialog(QStringLiteral("import-secrets")));
        QTRY_VERIFY(tile && tile->hasFocus());
        finish(user.deleteFolder(added));
    }

    void cancelledRenameShowsNoToast() {
        _app->openPage(page, QStringLiteral("ManageAccountSettings"));
        QTest::mouseClick(_app->find(QStringLiteral("settings:account-rename")), Qt::LeftButton);
        QTRY_VERIFY(windowDialog(QStringLiteral("rename-account")));
        QTest::keyClick(windowDialog(QStringLiteral("rename-account")), Qt::Key_Escape);
        QTRY_VERIFY(!windowDialog(QStringLiteral("rename-account")));
        // The absence of a toast cannot be polled for, as the check would pass at once. The short
        // wait gives a late toast time to appear.
        QTest::qWait(20);
        QCOMPARE(_app->toastText(), QString());
    }

    // 0xFF93000A is the border in the dark theme but the background in the light one, so each row
    // needs its own full set. The title has no column because its red is the same in both themes.
    void dangerZoneColours_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QRgb>("border");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QRgb>("text");
        QTest::newRow("dark") << "dark" << QRgb(0xFF93000A) << QRgb(0xFF690005) << QRgb(0xFFC5C6D0);
        QTest::newRow("light") << "light" << QRgb(0xFFBA1A1A) << QRgb(0xFF93000A)
                               << QRgb(0xFFFBFBFE);
    }
    void dangerZoneColours() {
        QFETCH(QString, theme);
        QFETCH(QRgb, border);
        QFETCH(QRgb, background);
        QFETCH(QRgb, text);
        // The theme is chosen before the page opens, so this test covers the colours a page starts
        // with; dangerZoneRecoloursLive() covers a change under an open page.
        finish(_app->model->themeManager().chooseThemeId(address(), theme));
        _app->openPage(page, QStringLiteral("ManageAccountSettings"));
        // The key belongs to the row inside the entry, and the colours to the DangerZoneSetting
        // that is its direct parent. With another widget between the two, the cast would give null
        // and the next check would stop the test.
        auto *entry = qobject_cast<DangerZoneSetting *>(
            _app->find(QStringLiteral("settings:account:delete"))->parentWidget());
        QVERIFY(entry);
        QCOMPARE(entry->colors().border.rgba(), border);
        QCOMPARE(entry->colors().background.rgba(), background);
        QCOMPARE(entry->colors().text.rgba(), text);
        QCOMPARE(entry->colors().title.rgba(), QRgb(0xFFDE3730));
        QLabel *title = dangerZoneTitle();
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Danger zone"));
        QCOMPARE(title->palette().color(QPalette::WindowText).rgba(), QRgb(0xFFDE3730));
        QVERIFY(drawnIn(title, QRgb(0xFFDE3730)));
    }

    // The open page takes the other theme's colours at once.
    void dangerZoneRecoloursLive() {
        // Looks the row up afresh on each call, so no pointer is kept across a theme change. A
        // missing row gives 0, which equals none of the opaque colours expected, so polling simply
        // goes on.
        const auto background = [this]() -> QRgb {
            QWidget *row = _app->find(QStringLiteral("settings:account:compact"));
            auto *entry = row ? qobject_cast<DangerZoneSetting *>(row->parentWidget()) : nullptr;
            return entry ? entry->colors().background.rgba() : 0;
        };
        // Starting from light makes the later switch to dark a real change, whichever theme an
        // earlier test left behind.
        finish(_app->model->themeManager().chooseThemeId(address(), QStringLiteral("light")));
        _app->openPage(page, QStringLiteral("ManageAccountSettings"));
        QCOMPARE(background(), QRgb(0xFF93000A));
        const auto title = [this]() -> QRgb {
            QLabel *label = dangerZoneTitle();
            return label ? label->palette().color(QPalette::WindowText).rgba() : 0;
        };
        finish(_app->model->themeManager().chooseThemeId(address(), QStringLiteral("dark")));
        // The background tells that the switch has arrived, going from 0xFF93000A in light to
        // 0xFF690005 in dark. The title stays the same red, so it could not show this and is
        // compared afterwards without polling.
        QTRY_COMPARE(background(), QRgb(0xFF690005));
        QCOMPARE(title(), QRgb(0xFFDE3730));
        finish(_app->model->themeManager().chooseThemeId(address(), QStringLiteral("light")));
        QTRY_COMPARE(background(), QRgb(0xFF93000A));
        QCOMPARE(title(), QRgb(0xFFDE3730));
    }

    // The public key shows shortened and is copied whole.
    void accountInfoCopiesTheWholeKey() {
        // Read straight from the account, as the reference for what the dialog's rows copy.
        const AccountData data = finish(tvmtest::awaited(_app->user().account().loadAccountData()));
        _app->openPage(page, QStringLiteral("ManageAccountSettings"));
        QTest::mouseClick(_app->find(QStringLiteral("settings:account-info")), Qt::LeftButton);
        QTRY_VERIFY(windowDialog(QStringLiteral("account-info")));
        auto *key = tvmtest::byKey<InfoPairCopyable>(windowDialog(QStringLiteral("account-info")),
                                                     QStringLiteral("account-info:public-key"));
        QVERIFY(data.publicKey.size() > 13);
        QCOMPARE(key->copiedValue(), data.publicKey);
        auto *device = tvmtest::byKey<InfoPairCopyable>(
            windowDialog(QStringLiteral("account-info")), QStringLiteral("account-info:device"));
        QCOMPARE(device->copiedValue(), data.deviceId);
        // The keyboard reaches each value with Tab and copies it with Enter.
        AppClipboard::instance().setText(QString());
        key->setFocus(Qt::OtherFocusReason);
        // The limit of ten presses makes a broken tab order end in the failed comparison below
        // instead of an endless loop. If the second press reaches the device row, the loop ends
        // with presses at 2.
        for (int presses = 0; presses < 10 && QApplication::focusWidget() != device; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), device);
        QTest::keyClick(device, Qt::Key_Return);
        QCOMPARE(AppClipboard::instance().getText(), data.deviceId);
        // Ctrl+C copies the value that has the focus too.
        key->setFocus(Qt::TabFocusReason);
        QTest::keyClick(key, Qt::Key_C, Qt::ControlModifier);
        // The clipboard held the device id just before, so finding the key here proves that Ctrl+C
        // made a new copy.
        QCOMPARE(AppClipboard::instance().getText(), data.publicKey);
        QTest::keyClick(windowDialog(QStringLiteral("account-info")), Qt::Key_Escape);
        QTRY_VERIFY(!windowDialog(QStringLiteral("account-info")));
    }
};

// The window's life ends in cleanupTestCase(), inside qExec(), and the test object is destroyed
// before the application because it is declared after it. The exit value is qExec()'s, which is
// zero when nothing failed.
TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    AccountSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace tst_account_settings

#include "tst_account_settings.moc"
