// The pages the route table builds around its screens, signed in to a real
// account of the core library in a temporary documents folder.

#include "AppModelFixture.h"
#include "CreatedNote.h"
#include "RoutedWindow.h"
#include "WidgetTestSupport.h"

#include "controls/AddSecretFab.h"
#include "controls/AutoLockActivity.h"
#include "controls/TransfersPage.h"
#include "controls/UserGuard.h"
#include "dialogs/ErrorReportDialog.h"
#include "ffi/CoreLib.h"
#include "icons/AppBarText.h"
#include "icons/ContactIcon.h"
#include "icons/ElidedLabel.h"
#include "icons/IconWithTitle.h"
#include "icons/SecretIcon.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AccountNotifier.h"
#include "model/AppModelScope.h"
#include "model/AppRestart.h"
#include "model/AutoLock.h"
#include "model/errors/ErrorHandler.h"
#include "model/user/DocumentEditor.h"
#include "model/user/User.h"
#include "navigation/ParseLocation.h"
#include "navigation/RootNavigator.h"
#include "navigation/RouteTree.h"
#include "navigation/Router.h"
#include "navigation/SecretRoute.h"
#include "shell/AccountShell.h"
#include "shell/AppDrawer.h"
#include "shell/DashboardLayoutWithAddSecret.h"
#include "shell/DrawerContent.h"
#include "shell/DrawerModel.h"
#include "shell/ErrorReport.h"
#include "shell/RouterConfig.h"
#include "shell/SecretListShell.h"
#include "shell/SplitListShellView.h"
#include "shell/StandardDrawer.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include "TestEntries.h"

namespace tst_shells {

using tvmtest::AppModelFixture;
using tvmtest::finish;
using tvmtest::initialiseBridge;

namespace {

const QString password = QStringLiteral("correct horse battery staple");

// A signed-in account in a window with the main navigator; the model keeps
// the fixture's navigator.
struct Window : tvmtest::RoutedAccountWindow {
    // The default of 1200 is the narrowest width at which a viewed secret has its list beside it.
    // Tests that resize the shared window go back to it.
    explicit Window(int width = 1200) : RoutedAccountWindow(password, width, false) {}

    // The id in the spelling that locations use, for building addresses and comparing them.
    QString folderId() const { return SecretRoute::idText(folder.id); }
    // Empty when there is no error title and also when one exists but is hidden. Visibility is
    // asked relative to the scope, so the answer does not depend on the window being on screen.
    QString errorTitle() const {
        auto *title = scope->findChild<ElidedLabel *>(QStringLiteral("error-page:title"));
        return title && title->isVisibleTo(scope.get()) ? title->text() : QString();
    }
};

} // namespace

// The tests share one signed-in window, made at first use, and each begins by going to its own
// location. What lasts beyond a location has to be put back by the test itself: the window width,
// the running lock, and the callbacks in process-wide objects such as ErrorHandler and AppRestart.
// The walk from the drawer to a secret changes the model's navigator and so makes a window of its
// own.
class ShellsTest : public QObject {
    Q_OBJECT

private:
    // Declared before the window, so that the texts are still there when the window is destroyed.
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<Window> _window;

    // Made on the first call, so tests of plain functions, such as the one for the column width,
    // do not need an account. The same window is then kept until cleanupTestCase.
    Window &window() {
        if (!_window)
            _window = std::make_unique<Window>();
        return *_window;
    }

private slots:
    void initTestCase() {
        // Texts and package data are set up here because the first window is built later, inside a
        // test, and its drawer reads them.
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        // The drawer's footer reads the application's version.
        PackageData::instance().initialize(tvmtest::testPackage());
        // Waits for the bridge to the core library, which has to be up before an account can be
        // created.
        finish(initialiseBridge());
    }
    // Takes the window down while the application object and the catalogue still exist.
    void cleanupTestCase() { _window.reset(); }

    void everyRouteReachesItsPage_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("key");   // shown somewhere on the page
        QTest::addColumn<QString>("title"); // the app bar's title text, or empty
        // The location doubles as the name of the row. Without a title the test stops after
        // finding the page.
        const auto row = [](const char *location, const char *key, const char *title = "") {
            QTest::newRow(location) << QString::fromLatin1(location) << QString::fromLatin1(key)
                                    << QString::fromLatin1(title);
        };
        row("/all-secrets", "AllItemsView");
        row("/favorites", "FavoritesView");
        row("/search", "SearchView");
        row("/transfers", "TransfersPage");
        row("/settings", "Settings", "");
        row("/settings/security/authentication", "AuthenticationView", "Authentication");
        row("/settings/security/password-check", "PasswordCheckView", "Password Check");
        row("/settings/security/auto-lock", "AutoLockView", "Auto Lock");
        row("/settings/security/report", "SecurityReportView", "Security Report");
        row("/settings/security/authenticator", "AuthenticatorView", "Authenticator");
        row("/settings/security/clipboard", "ClipboardTimeoutView", "Clipboard");
        row("/settings/about", "About", "About");
        row("/settings/contact", "Contact", "Contact");
        row("/settings/update", "Update", "Update");
        row("/settings/shortcut-menu", "ShortcutMenuSetting", "Shortcut menu");
        row("/settings/theme", "ThemeSettings", "Theme");
        row("/settings/language", "LanguageSettings", "Language");
        row("/settings/account/servers", "AccountManageServers", "Servers");
        // The server's address is percent-encoded, so its slashes stay inside one path segment.
        row("/settings/account/servers/https%3A%2F%2Fa.example%2Fx", "ManageServer", "Server");
        row("/settings/account/devices", "AccountManageDevices", "Devices");
        row("/settings/account/devices/d1", "ManageDevice", "Device");
        row("/settings/account/manage", "ManageAccountSettings", "Account settings");
        row("/settings/account/manage/report", "AccountManageReport", "Report");
        row("/settings/account/folders", "AccountManageFolders", "Manage folders");
        row("/settings/account/folders/F", "EditFolder", "Documents");
        row("/settings/account/folders/F/events", "FolderEvents", "Documents");
        row("/settings/logs/app", "AppLogs", "App Logs");
        row("/settings/logs/audit", "AuditLogs", "Audit Logs");
        row("/error", "error-report");
    }
    void everyRouteReachesItsPage() {
        QFETCH(QString, location);
        QFETCH(QString, key);
        QFETCH(QString, title);
        Window &w = window();
        // The replacement is case-sensitive, so "/folders" and "/favorites" stay as they are and
        // just the "/F" segment takes the id.
        w.go(QString(location).replace(QStringLiteral("/F"), QStringLiteral("/") + w.folderId()));
        // On failure the message says where the router ended up, which shows a redirect at once.
        QVERIFY2(w.find(key), qPrintable(w.router().location()));
        if (key == QStringLiteral("TransfersPage"))
            QVERIFY(qobject_cast<TransfersPage *>(w.find(key)));
        if (title.isEmpty())
            return;
        // Climbs from the view to the settings page around it, and title and back button are then
        // looked for inside that page alone. A view that is not inside a settings page leaves the
        // pointer null and fails the check.
        QWidget *page = w.find(key)->parentWidget();
        while (page && page->objectName() != QStringLiteral("settings-page"))
            page = page->parentWidget();
        QVERIFY(page);
        auto *shownTitle = page->findChild<ElidedLabel *>(QStringLiteral("page:title"));
        QVERIFY(shownTitle);
        if (title != QStringLiteral("Documents"))
            QCOMPARE(shownTitle->text(), title);
        else
            QCOMPARE(shownTitle->text(), w.folder.name);
        // Every settings page below the home goes back to the page above it.
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("app-bar:back")));
    }

    // The home is the top of the settings, so there is no page above it to go back to.
    void theSettingsHomeHasNoBackButton() {
        Window &w = window();
        w.go("/settings");
        QVERIFY(w.find("Settings"));
        QVERIFY(!w.find("app-bar:back"));
        // A folder the account lacks: an empty page.
        w.go("/settings/account/folders/" + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QVERIFY(w.find("settings-page:empty"));
    }

    void backGoesToTheParentSettingsPage() {
        Window &w = window();
        w.go("/settings/account/manage/report");
        QVERIFY(w.find("AccountManageReport"));
        // The key names the wrapper in the app bar; the button to click is a child of it.
        w.find("app-bar:back")->findChild<QAbstractButton *>("back")->click();
        // The location is compared directly after flush, without polling. The page that belongs to
        // it may take longer, so it is waited for.
        w.router().flush();
        QCOMPARE(w.router().location(), QStringLiteral("/settings/account/manage"));
        QTRY_VERIFY(w.find("ManageAccountSettings"));
    }

    // The limit is tested from both sides: no docked drawer at 767, one at 768.
    void theDrawerDocksFrom768() {
        Window &w = window();
        w.go("/favorites");
        w.resize(767);
        QVERIFY(!w.find("account:drawer"));
        w.resize(768);
        QWidget *drawer = w.find("account:drawer");
        QVERIFY(drawer);
        QVERIFY(qobject_cast<AppDrawer *>(drawer));
        // The 304 is the drawer without its border, which is part of the widget's width and is
        // taken off first.
        QCOMPARE(drawer->width() - StandardDrawer::borderWidth, 304);
        w.resize(1200);
    }

    // Pressing or hovering over the docked drawer is activity like anywhere
    // else in the window: it restarts the inactivity lock.
    void activityOverTheDockedDrawerRestartsTheLock_data() {
        // The button goes with the event type: a press carries the left button, a hover carries
        // none.
        QTest::addColumn<QEvent::Type>("type");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("press") << QEvent::MouseButtonPress << Qt::LeftButton;
        QTest::newRow("hover") << QEvent::MouseMove << Qt::NoButton;
    }
    void activityOverTheDockedDrawerRestartsTheLock() {
        QFETCH(QEvent::Type, type);
        QFETCH(Qt::MouseButton, button);
        Window &w = window();
        w.go("/favorites");
        // The shell's monitor serves the process-wide lock (30 minutes).
        AutoLock &lock = AutoLock::instance();
        // The lock has to be running, or there would be nothing for the activity to restart.
        QVERIFY(lock.start());
        QWidget *drawer = w.find("account:drawer");
        QVERIFY(drawer);
        // A widget deep in the middle of the drawer and not the drawer itself, as a real pointer
        // would hit it.
        QWidget *inside = drawer->childAt(drawer->width() / 2, drawer->height() / 2);
        QVERIFY(inside);
        // The counter belongs to the process and earlier tests may have raised it, so only its
        // growth is checked. It may grow by more than one for a single event.
        const quint64 before = AutoLockActivity::instance().restarts();
        const QPointF at(2, 2);
        QMouseEvent event(type, at, inside->mapToGlobal(at), button, button, Qt::NoModifier);
        // sendEvent delivers at once and passes the application's event filters, so the counter
        // can be read on the next line.
        QApplication::sendEvent(inside, &event);
        QVERIFY(AutoLockActivity::instance().restarts() > before);
        QVERIFY(lock.isRunning());
        // The lock is process-wide; left running, it would go on counting during the following
        // tests.
        lock.stop();
    }

    // 1199 and 1200 are the two sides of the limit. Beyond it the column grows by 40 for 100 more
    // of window width, from 357 to 397.
    void aViewedSecretStandsBesideItsListOnLargeWindows_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("column"); // 0: the list is hidden
        QTest::newRow("1199") << 1199 << 0;
        QTest::newRow("1200") << 1200 << 357;
        QTest::newRow("1300") << 1300 << 397;
    }
    void aViewedSecretStandsBesideItsListOnLargeWindows() {
        QFETCH(int, width);
        QFETCH(int, column);
        Window &w = window();
        w.resize(width);
        // The secret's id is random, but the folder is real: an unknown folder would lead to the
        // "Folder Not Found" page, while an unknown secret still gets its page.
        w.go("/all-secrets/view/" + w.folderId() + "/" +
             QUuid::createUuid().toString(QUuid::WithoutBraces));
        QVERIFY(w.find("ViewSecret"));
        QVERIFY(w.find("app-bar:back"));
        QVERIFY(w.find("view-secret-title"));
        QWidget *list = w.find("split:list");
        if (column == 0) {
            QVERIFY(!list);
        } else {
            QVERIFY(list);
            // The column's width is settled by the layout, which may come after the navigation, so
            // it is polled.
            QTRY_COMPARE(list->width(), column);
            QVERIFY(w.find("AllItemsView"));
        }
        // Across 1200 the page lays out again without navigating.
        w.resize(column == 0 ? 1200 : 1199);
        // The list must now be there exactly when it was missing before.
        QCOMPARE(bool(w.find("split:list")), column == 0);
        w.resize(1200);
    }

    void aListAloneHasNoBackButton() {
        Window &w = window();
        // One width without the docked drawer, one just below the two-column limit and one above
        // it. A list with no secret opened has no back button in any of them.
        for (const int width : {767, 1199, 1400}) {
            w.resize(width);
            w.go("/favorites");
            QVERIFY(w.find("FavoritesView"));
            QVERIFY(!w.find("app-bar:back"));
            QVERIFY(!w.find("ViewSecret"));
        }
        w.resize(1200);
    }

    void unknownThingsShowTheirNotFoundPages_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        // A fresh random id, so it matches no folder of the account.
        const QString anyId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QTest::newRow("filter unknown") << "/filter/unknown"
                                        << "Type Not Found";
        QTest::newRow("filter age") << "/filter/age"
                                    << "Type Not Found";
        QTest::newRow("tag") << "/tag/H/x"
                             << "Tag Not Found";
        QTest::newRow("folder") << "/folders/" + anyId << "Folder Not Found";
        QTest::newRow("new secret type") << "/all-secrets/new/unknown"
                                         << "Type Not Found";
        QTest::newRow("new contact type") << "/favorites/new/contact?contactType=robot"
                                          << "Type Not Found";
        // Folder and secret are both unknown here, and the title names the folder.
        QTest::newRow("view in another folder")
            << "/all-secrets/view/" + anyId + "/" + anyId << "Folder Not Found";
    }
    // The error page replaces the whole list page, so there is no list column, but the drawer
    // stays and the home button leads to all secrets.
    void unknownThingsShowTheirNotFoundPages() {
        QFETCH(QString, location);
        QFETCH(QString, title);
        Window &w = window();
        w.go(location);
        QCOMPARE(w.errorTitle(), title);
        QVERIFY(w.find("error-page:detail"));
        QVERIFY(!w.find("split:list"));
        // The guards and the drawer stay around it.
        QVERIFY(w.find("account:drawer"));
        // The home button also brings the shared window back to a location that exists.
        qobject_cast<QAbstractButton *>(w.find("error-body:home"))->click();
        QTRY_COMPARE(w.router().location(), QStringLiteral("/all-secrets"));
    }

    void knownThingsShowTheirLists() {
        Window &w = window();
        // An id in capitals must find the same folder, since an id is the same whichever case its
        // letters have.
        w.go("/folders/" + w.folderId().toUpper());
        QVERIFY(w.find("FolderView"));
        QVERIFY(w.errorTitle().isEmpty());
        w.go("/filter/note");
        QVERIFY(w.find("FilterView"));
        w.go("/all-secrets/new/contact?contactType=org");
        QVERIFY(w.find("NewSecretView"));
        QVERIFY(w.find("new-secret-title"));
        // Each kind's own icon in the title.
        const QList<std::pair<QString, int>> kinds{
            {"individual", 0}, {"group", 1}, {"org", 2}, {"location", 3}};
        // The contact type in the query picks the icon. Each name is paired with the number of its
        // kind, from 0 for "individual" to 3 for "location".
        for (const auto &[name, kind] : kinds) {
            w.go("/all-secrets/new/contact?contactType=" + name);
            auto *icon = w.find("new-secret-title")->findChild<SecretIcon *>();
            QVERIFY(icon);
            QCOMPARE(icon->codePoint(), ContactIcon::codePointFor(kind));
        }
        // No route matches this address, so the router's own page answers and not one of the pages
        // for unknown types or folders.
        w.go("/nowhere");
        QVERIFY(w.find("router:not-found"));
    }

    void listPagesStandInTheDashboardWithTheAddButton() {
        Window &w = window();
        w.go("/all-secrets");
        // The cast fails, and the check with it, if the page is a dashboard without the add
        // button.
        auto *page = qobject_cast<DashboardLayoutWithAddSecret *>(w.find("list:page"));
        QVERIFY(page);
        QVERIFY(page->addButton()->isVisibleTo(page));
        // The list finds the account's page bucket through its dashboard.
        QPointer<QWidget> list = w.find("AllItemsView");
        QVERIFY(list);
        // The bucket reached from the list widget must be the model's own object, not an equal
        // copy.
        QCOMPARE(DashboardLayout::pageBucket(list), w.fixture.model->accountPageBucket());

        // Opening a secret and going back keeps the list and its state.
        w.go("/all-secrets/view/" + w.folderId() + "/" +
             QUuid::createUuid().toString(QUuid::WithoutBraces));
        QVERIFY(w.find("ViewSecret"));
        w.find("app-bar:back")->findChild<QAbstractButton *>("back")->click();
        w.router().flush();
        // Lets posted work run first, so that a list rebuilt shortly after the step back would be
        // noticed.
        QCoreApplication::processEvents();
        // Compares the widgets themselves: finding another AllItemsView would mean that scroll
        // position and other state were lost.
        QCOMPARE(w.find("AllItemsView"), list.data());
        QVERIFY(!w.find("app-bar:back"));

        // A type's list adds a secret of its type without asking.
        w.go("/filter/note");
        qobject_cast<DashboardLayoutWithAddSecret *>(w.find("list:page"))->addButton()->click();
        // The last segment is the type: the button on the note list goes directly to a new note.
        QTRY_COMPARE(w.router().location(), QStringLiteral("/filter/note/new/note"));
        QTRY_VERIFY(w.find("NewSecretView"));
        // While the new secret is being made the add button is hidden.
        const std::shared_ptr<DocumentSession> session = w.user()->editor().createSession(w.user());
        // Only the editor's mode changes and the location stays, so the button has to follow the
        // editor and not the route. Clearing the mode brings it back.
        w.user()->editor().setMode(CreateMode{});
        QTRY_VERIFY(!w.find("add-secret"));
        w.user()->editor().setMode(std::nullopt);
        QTRY_VERIFY(w.find("add-secret"));
    }

    void theMenuOfANarrowListOpensTheDrawer() {
        Window &w = window();
        // A window with a secret beside its list narrows in one step: the
        // list column never holds it wide.
        w.go("/all-secrets/view/" + w.folderId() + "/" +
             QUuid::createUuid().toString(QUuid::WithoutBraces));
        // From 1200 straight to 767 the list column and the docked drawer both have to go. If
        // either kept a minimum width, the scope would stay wider than asked, which the next check
        // catches.
        w.resize(767);
        QCOMPARE(w.scope->width(), 767);
        w.go("/favorites");
        auto *menu = qobject_cast<QAbstractButton *>(w.find("drawer:menu"));
        QVERIFY(menu);
        menu->click();
        auto *page = qobject_cast<DashboardLayout *>(w.find("list:page"));
        // Opening is not complete when the click returns, so the state is polled.
        QTRY_VERIFY(page->isDrawerOpen());
        // The drawer is closed and the width put back, because the next test gets the same window.
        page->closeDrawer();
        w.resize(1200);
    }

    // At 767 there is no docked drawer, so the menu button must open the modal one, on the error
    // page as on a list. The guard is looked for inside the not-found page, which shows that the
    // page is built with it.
    void aLocationNoRouteMatchesKeepsTheGuardsAndTheModalDrawer() {
        Window &w = window();
        w.resize(767);
        w.go("/nowhere");
        QVERIFY(w.find("router:not-found"));
        QCOMPARE(w.errorTitle(), QStringLiteral("Page Not Found"));
        QVERIFY(w.find("router:not-found")->findChild<UserGuard *>());
        qobject_cast<QAbstractButton *>(w.find("drawer:menu"))->click();
        auto *page = w.find("error-page")->findChild<DashboardLayout *>();
        QTRY_VERIFY(page->isDrawerOpen());
        page->closeDrawer();
        w.resize(1200);
    }

    void aNewSecretPageIsKeyedByItsContactKind() {
        Window &w = window();
        w.go("/all-secrets/new/contact?contactType=org");
        // A QPointer turns null when its widget is deleted, so the comparison below holds whether
        // the old page is gone or still waiting to be deleted.
        QPointer<QWidget> organisation = w.find("NewSecretView");
        QVERIFY(organisation);
        w.go("/all-secrets/new/contact?contactType=individual");
        QVERIFY(w.find("NewSecretView"));
        // Only the query differs between the two addresses, yet the page must be a new one;
        // otherwise entries made for one kind would carry over to the other.
        QVERIFY(w.find("NewSecretView") != organisation.data());
        // Edit mode keeps the viewed secret's page.
        const QString view = "/all-secrets/view/" + w.folderId() + "/" +
                             QUuid::createUuid().toString(QUuid::WithoutBraces);
        w.go(view);
        QPointer<QWidget> viewed = w.find("ViewSecret");
        QVERIFY(viewed);
        w.go(view + "?edit=1");
        // Here the query changes as well, but the widget must be the same one.
        QCOMPARE(w.find("ViewSecret"), viewed.data());
    }

    void backFromAViewedSecretClearsTheSelectionAndTheHistory() {
        Window &w = window();
        w.go("/all-secrets");
        const QUuid secret = QUuid::createUuid();
        w.go("/all-secrets/view/" + w.folderId() + "/" + SecretRoute::idText(secret));
        // The secret does not exist in the account, so the editor is put into view mode by hand.
        // Otherwise the mode might be empty from the start and its clearing would prove nothing.
        w.user()->editor().setMode(ViewMode{w.folder, secret});
        // For the same reason the history must hold something before the step back.
        QVERIFY(!w.fixture.model->history().entries().isEmpty());
        w.find("app-bar:back")->findChild<QAbstractButton *>("back")->click();
        w.router().flush();
        QCOMPARE(w.router().location(), QStringLiteral("/all-secrets"));
        // Going back has to do three things: change the location, leave the editor without a mode
        // and empty the history.
        QVERIFY(!w.user()->editor().mode());
        QVERIFY(w.fixture.model->history().entries().isEmpty());
    }

    void anUncaughtErrorShowsTheErrorScreen() {
        Window &w = window();
        ErrorHandler &handler = ErrorHandler::instance();
        // The handler is process-wide and is pointed at the fixture's package and device data,
        // from which it makes the report.
        handler.setSources(&w.fixture.package, &w.fixture.device);
        AppModel *model = w.fixture.model.get();
        // The keeper puts the error into the model, where the error page finds it. It holds a bare
        // pointer to the model and is taken out again at the end of the test.
        handler.setKeeper(
            [model](const UncaughtException &error) { model->setUncaughtException(error); });
        // One made-up log line, so that the report has a "logs" part to show and to leave out.
        handler.setLogTail([] { return QStringList{QStringLiteral("a log line")}; });
        // The message holds markup on purpose: the label must show the tags as characters and not
        // format the text.
        handler.renderErrorRoute(ErrorInfo{ErrorInfo::applicationKind,
                                           QStringLiteral("<b>bad</b> thing"), std::nullopt});
        QTRY_COMPARE(w.router().location(), QStringLiteral("/error"));
        QTRY_VERIFY(w.find("error-report"));
        auto *message = qobject_cast<QLabel *>(w.find("error-report:message"));
        QVERIFY(message);
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->text(), QStringLiteral("<b>bad</b> thing"));

        // The report dialog: the checkbox takes "logs" out of what is shown
        // and copied, and closing with the button hands the choice back.
        qobject_cast<QAbstractButton *>(w.find("error-report:show"))->click();
        QTRY_VERIFY(w.find("error-report-dialog"));
        auto *text = qobject_cast<QPlainTextEdit *>(w.find("error-report:text"));
        QVERIFY(text->toPlainText().contains(QStringLiteral("\"logs\"")));
        // A line break, two spaces and a quote: the report is laid out with an indent of two and
        // is not one long line.
        QVERIFY(text->toPlainText().contains(QStringLiteral("\n  \"")));
        // The box starts ticked, since "logs" was in the text a moment ago. One click takes it out
        // without opening the dialog again.
        qobject_cast<QCheckBox *>(w.find("error-report:include-logs"))->click();
        QVERIFY(!text->toPlainText().contains(QStringLiteral("\"logs\"")));
        // The function behind the dialog is checked directly as well: without logs, the kept
        // report gives a text that has no such part.
        QVERIFY(!ErrorReportDialog::reportText(model->uncaughtException()->report, false)
                     .contains(QStringLiteral("\"logs\"")));
        qobject_cast<QAbstractButton *>(w.find("dialog-submit"))->click();
        QTRY_VERIFY(!w.find("error-report-dialog"));
        // The choice made in the dialog must have reached the page under it once the dialog is
        // closed.
        QTRY_VERIFY(!w.scope->findChild<ErrorReport *>()->includeLogs());
        // Both callbacks sit in a process-wide object and would otherwise act on later tests, the
        // keeper through a pointer to this window's model.
        handler.setKeeper({});
        handler.setLogTail({});
    }

    // The error page has no way back: its Restart quits the application as
    // a close does and has the same program started again.
    void theErrorPageRestartsTheApplication() {
        Window &w = window();
        ErrorHandler &handler = ErrorHandler::instance();
        handler.setSources(&w.fixture.package, &w.fixture.device);
        AppModel *model = w.fixture.model.get();
        handler.setKeeper(
            [model](const UncaughtException &error) { model->setUncaughtException(error); });
        // Shows the error page as a real uncaught error would, with the report kept in the model.
        handler.renderErrorRoute(
            ErrorInfo{ErrorInfo::applicationKind, QStringLiteral("bad thing"), std::nullopt});
        QTRY_VERIFY(w.find("error-report:send"));
        AppRestart &restart = AppRestart::instance();
        int quits = 0;
        QStringList launched;
        // Quitting is replaced by a counter, since a real quit would end the test run.
        restart.setQuit([&quits] { ++quits; });
        // Program and arguments go into one list, the program first; the folder is not recorded.
        // True reports a successful start.
        restart.setLaunch([&launched](const QString &program, const QStringList &arguments,
                                      const QString &) {
            launched << program << arguments;
            return true;
        });
        // Stores what a restart has to start: this program with one argument that is easy to
        // recognise.
        restart.remember(QCoreApplication::applicationFilePath(), {QStringLiteral("--again")},
                         QDir::currentPath());

        // No report service is configured in tests: the sending fails and
        // the page offers Restart.
        qobject_cast<QAbstractButton *>(w.find("error-report:send"))->click();
        QTRY_VERIFY(w.find("error-report:restart"));
        qobject_cast<QAbstractButton *>(w.find("error-report:restart"))->click();
        QTRY_COMPARE(quits, 1);
        QVERIFY(restart.isRequested());
        // Asking for a restart and starting the program are two steps. The button does the first
        // and quits; the launch happens only in this call, so the list is filled here.
        QVERIFY(restart.launchIfRequested());
        // The extra parentheses keep the commas inside the braces from being read as separate
        // arguments of the macro.
        QCOMPARE(launched,
                 (QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--again")}));
        // The callbacks refer to local variables of this function and must be gone before it
        // returns.
        restart.setQuit({});
        restart.setLaunch({});
        handler.setKeeper({});
        // Leaves the error page, so that the next test does not start from it.
        w.go("/favorites");
    }

    void anAddressWinsOverAName() {
        AccountNotifier accounts;
        // The first entry is named "0xa" while its address is "0xb"; the second has "0xa" as its
        // address. A search that took the first match of either kind would stop at the first
        // entry.
        accounts.setList({{QStringLiteral("0xb"), QStringLiteral("0xa")},
                          {QStringLiteral("0xa"), QStringLiteral("Alice")},
                          {QStringLiteral("0xc"), QStringLiteral("Twin")},
                          {QStringLiteral("0xd"), QStringLiteral("Twin")}});
        // The entry with that address is found, although an earlier one carries the same text as
        // its name.
        QCOMPARE(accounts.resolveAccount("0xa")->name, QStringLiteral("Alice"));
        QCOMPARE(accounts.resolveAccount("Alice")->address, QStringLiteral("0xa"));
        // Two entries share this name, and the one that comes first in the list is taken.
        QCOMPARE(accounts.resolveAccount("Twin")->address, QStringLiteral("0xc"));
        // Names are matched by case, and without a match the result is empty.
        QVERIFY(!accounts.resolveAccount("alice"));
    }

    // Sign up, make a folder with a secret in it, open the folder from the
    // drawer and the secret from its list; then an app link handed over by
    // the system reaches its page.
    void aPersonReachesTheirSecretThroughTheDrawerAndALink() {
        // A window of its own, because the next step ties the model to this window's navigator,
        // which the shared window should not have done to it.
        Window w;
        AppModel &model = *w.fixture.model;
        // Replaces the fixture's navigator with the window's main one. Without it the app link at
        // the end would not move this window's router.
        model.attachUi(&w.config->navigator(), &w.fixture.dialogs, &w.fixture.toast);
        User *user = w.user();
        const Summary work = finish(user->createFolder(QStringLiteral("Work")));
        const std::optional<QUuid> created =
            tvmtest::createdNote(*user, work, QStringLiteral("Door code"), QStringLiteral("1234"));
        QVERIFY(created);

        // The folder's row in the docked drawer.
        auto *drawer = qobject_cast<AppDrawer *>(w.find("account:drawer"));
        QVERIFY(drawer);
        DrawerModel *rows = drawer->content()->model();
        // The drawer takes up the new folder some time after it is made, so the row is waited for.
        // The search starts at the first row, wants the exact name and stops at one hit.
        QTRY_VERIFY(!rows->match(rows->index(0), Qt::DisplayRole, work.name, 1, Qt::MatchExactly)
                         .isEmpty());
        const QModelIndex row =
            rows->match(rows->index(0), Qt::DisplayRole, work.name, 1, Qt::MatchExactly).first();
        QListView *list = drawer->content()->list();
        // A row outside the visible part has a rectangle outside the viewport, and the click would
        // miss it.
        list->scrollTo(row);
        // Item views take their mouse events on the viewport, and visualRect is given in its
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        const QString folderLocation = QStringLiteral("/folders/") + SecretRoute::idText(work.id);
        QTRY_COMPARE(w.router().location(), folderLocation);
        QTRY_VERIFY(w.find("FolderView"));
        auto *title = w.find("list:page")->findChild<IconWithTitle *>("list:title");
        QVERIFY(title);
        QCOMPARE(title->title()->text(), work.name);

        // The secret is opened below the folder's own location, so the folder's list remains the
        // one beside it, as the next checks show.
        const QString viewLocation = folderLocation + "/view/" + SecretRoute::idText(*created);
        w.go(viewLocation);
        QVERIFY(w.find("ViewSecret"));
        QVERIFY(w.find("FolderView"));
        // The title asks the core which type the secret is.
        QTRY_VERIFY(w.find("view-secret-title:content"));

        // A link to the settings, handed over while the window is ready.
        model.navigatorReady();
        // The link is made from a plain location for the signed-in account and then read back, so
        // both directions are covered.
        model.appLinkHandler().parseAppLink(
            parseLocation(QStringLiteral("/settings/theme"))->appLink(*model.signedInAccount()));
        QTRY_COMPARE(w.router().location(), QStringLiteral("/settings/theme"));
        QTRY_VERIFY(w.find("ThemeSettings"));
    }

    // Up to 767 the column is 40% of the window, rounded down: 700 gives 280, and 767 gives 306.8
    // and so 306. From 768 on, the drawer's share is taken off first, so the column drops to 184
    // there. It then grows at the same rate: 400 more from 1200 to 1600 adds 160, from 357 to 517.
    void theListColumnFollowsTheWindow_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("column");
        // A small window has no docked drawer to make room for.
        QTest::newRow("small") << 700 << 280;
        QTest::newRow("small edge") << 767 << 306;
        QTest::newRow("medium") << 768 << 184;
        QTest::newRow("large") << 1200 << 357;
        QTest::newRow("larger") << 1600 << 517;
        // A window without width gives 0 and not a negative number.
        QTest::newRow("empty") << 0 << 0;
    }
    void theListColumnFollowsTheWindow() {
        QFETCH(int, window);
        QFETCH(int, column);
        // A static calculation from the width alone, so no window is built here. The 357 for 1200
        // is the same number that the test with the real window measures.
        QCOMPARE(SplitListShellView::listColumnWidth(window), column);
    }
};

TVM_TEST_MAIN(ShellsTest)

} // namespace tst_shells
#include "tst_shells.moc"
