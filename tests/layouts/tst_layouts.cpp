// The signed-in page layouts against the real core library: the add
// button's choice of type, the modal drawer of a narrow window, the type
// choosers and the file drop zone.

#include "AppModelFixture.h"
#include "shell/AppScreens.h"
#include "tst_layout_parts.h"

#include "controls/AddSecretFab.h"
#include "controls/AutoLockMonitor.h"
#include "controls/DialogAppBar.h"
#include "controls/RadioMenu.h"
#include "controls/RadioMenuTile.h"
#include "ffi/CoreLib.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModelScope.h"
#include "model/Detached.h"
#include "model/KindExtension.h"
#include "model/SecretTypeConvert.h"
#include "model/build/PackageData.h"
#include "model/errors/UncaughtException.h"
#include "model/user/User.h"
#include "model/user/UserFolders.h"
#include "navigation/FolderRoute.h"
#include "navigation/KeyedSlot.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "navigation/ScreenFactories.h"
#include "navigation/SecretRoute.h"
#include "navigation/ShellView.h"
#include "dialogs/DialogScaffold.h"
#include "dialogs/FullScreenScaffold.h"
#include "dialogs/messages/MessageDialogs.h"
#include "settings/danger_zone/DangerZoneDialogs.h"
#include "secret_forms/dialogs/ChooseFieldTypeDialog.h"
#include "secret_forms/dialogs/ChooseSecretTypeDialog.h"
#include "secret_forms/dialogs/TypeChooserOpeners.h"
#include "secret_forms/fields/CustomField.h"
#include "shell/DashboardLayoutWithAddSecret.h"
#include "shell/DrawerContent.h"
#include "shell/DrawerModel.h"
#include "shell/FileDropLayout.h"
#include "shell/RouterConfig.h"

#include "TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "TestEntries.h"

namespace tst_layouts {

using tvmtest::AppModelFixture;
using tvmtest::finish;
using tvmtest::initialiseBridge;

namespace {

// Used for the sign-up of each window below.
const QString password = QStringLiteral("correct horse battery staple");

// The one visible control with the key: pages kept in a stack are hidden.
template <typename T = QWidget> T *shown(QObject *root, const QString &key) {
    // Searches all descendants by object name and skips the hidden ones. The result is null when
    // nothing matches, so callers wait for a match before they use the pointer, as a page may not
    // be built yet.
    for (T *found : root->findChildren<T *>(key)) {
        if (found->isVisible())
            return found;
    }
    return nullptr;
}

// Finds the folder whose id, written as in a route, equals the given text. No model, no signed-in
// user and an unknown id all give an empty result, so a page can be built without a folder.
std::optional<Summary> folderOf(AppModel *model, const QString &id) {
    User *user = model ? model->user() : nullptr;
    if (!user)
        return std::nullopt;
    for (const Summary &folder : user->folders().list()) {
        if (SecretRoute::idText(folder.id) == id)
            return folder;
    }
    return std::nullopt;
}

// A list page as the vault will build it: the list's dashboard with the add
// button, the branch (new and viewed secrets) as its body.
class ListShell : public ShellView {
public:
    // The dashboard takes the branch area as its body, so new and viewed secrets open inside the
    // page while the add button stays around them. The options decide what that button adds.
    ListShell(DashboardLayoutWithAddSecret::Options options, QWidget *parent) : ShellView(parent) {
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(new DashboardLayoutWithAddSecret(branchArea(), std::move(options), this));
    }
};

// Fills the factories that the router's pages are built from. Plain lists get empty options, a
// folder's list gets the folder and a filtered list gets its type. The model is looked up from the
// parent when a page is built, so one registration serves the windows of all the tests.
void registerListPages() {
    ScreenFactories &factories = AppScreens::factories();
    for (const char *plainList : {"all-secrets-list", "favorites-list"}) {
        factories.registerShell(QString::fromLatin1(plainList),
                                [](const ScreenContext &, QWidget *parent) -> ShellView * {
                                    return new ListShell({}, parent);
                                });
    }
    factories.registerShell(QStringLiteral("folders-list"),
                            [](const ScreenContext &context, QWidget *parent) -> ShellView * {
                                DashboardLayoutWithAddSecret::Options options;
                                options.summary =
                                    folderOf(AppModelScope::of(parent),
                                             context.parameter(QStringLiteral("vaultId")));
                                return new ListShell(std::move(options), parent);
                            });
    factories.registerShell(QStringLiteral("filter-list"),
                            [](const ScreenContext &context, QWidget *parent) -> ShellView * {
                                DashboardLayoutWithAddSecret::Options options;
                                // An unknown type name leaves the type unset, and the page then
                                // has the same options as a plain list.
                                if (const std::optional<SecretType> type = maybeFromSecretTypeName(
                                        context.parameter(QStringLiteral("typeName"))))
                                    options.typeId = SecretTypeConvert::toSecretTypeId(*type);
                                return new ListShell(std::move(options), parent);
                            });
}

// A window signed in to a fresh account of the real core library.
struct SignedInWindow {
    // Members are destroyed in reverse order: the window with its pages first, then the router,
    // then the model. Pages and router both use the model, so it has to be declared first.
    AppModelFixture f;
    std::unique_ptr<RouterConfig> config;
    QWidget window;
    // Borrowed from the model, and set once the sign-up has finished.
    User *user = nullptr;

    // Signs up before the router is built, so the navigator starts with an account in place. The
    // width is what the tests vary, as the layout changes between 767 and 768; the height stays
    // 700.
    explicit SignedInWindow(int width) {
        finish(f.model->prepare());
        finish(f.model->signUp(QStringLiteral("Alice"), password, false));
        user = f.model->user();
        config = std::make_unique<RouterConfig>(*f.model);
        auto *fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        auto *scope = new AppModelScope(f.model.get(), &window);
        fill->addWidget(scope);
        // The navigator is built with the scope as its parent, because pages find the model by
        // looking up from their parent widget.
        scope->setChild(config->buildNavigator(scope));
        window.resize(width, 700);
        window.show();
    }
    // Runs before the members are destroyed, so window and router still exist while the account
    // signs out. After typeChooserSignedOut this is a second sign-out on the same model.
    ~SignedInWindow() { finish(f.model->signOut(false)); }

    // Starts the navigation and runs the event loop until the router reports exactly this
    // location. It returns false when the wait times out, for example after a redirect, so callers
    // wrap it in QVERIFY.
    bool go(const QString &location) {
        config->navigator().go(location);
        return QTest::qWaitFor([&] { return config->router().location() == location; });
    }
    // Throws when the folder is empty, so a missing folder ends the test here and does not give a
    // wrong location.
    QString folderLocation(const std::optional<Summary> &folder) const {
        return FolderRoute(folder.value().id).uri().toString();
    }
    OverlayLayer *drawerLayer() const { return RootNavigator::main()->drawerLayer(); }
};

// Sends one drag event to the middle of the zone; a type other than enter or drop goes out as a
// leave, without the data. The events are delivered directly and handled before the call returns.
// Qt's own drag handling is bypassed, so a drop arrives even after a refused enter and the zone
// has to turn it down itself.
void sendDrag(QWidget *zone, QEvent::Type type, QMimeData *data) {
    const QPoint at(zone->width() / 2, zone->height() / 2);
    if (type == QEvent::DragEnter) {
        QDragEnterEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &event);
    } else if (type == QEvent::Drop) {
        QDropEvent event(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &event);
    } else {
        QDragLeaveEvent event;
        QApplication::sendEvent(zone, &event);
    }
}

// What the upload hook was last called with. The counter grows with each call, while the other
// fields are overwritten.
struct Upload {
    int calls = 0;
    QString location;
    Summary folder;
    QStringList paths;
};

} // namespace

// Tests that need an account build a SignedInWindow of their own, so accounts and locations do not
// carry over from one to the next. What they do share is set up once in initTestCase, and the
// upload hook is cleared after each test.
class LayoutsTest : public QObject {
    Q_OBJECT

private:
    // Holds the English catalogue for as long as the test object lives, since the tests compare
    // visible texts such as the chooser's title.
    std::unique_ptr<AppLocalizationsScope> _catalogue;

private slots:
    // Runs once before the first test. The bridge to the core library and the page factories have
    // to be ready before a SignedInWindow signs up and builds its router.
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        // The drawer shows the application's version.
        PackageData::instance().initialize(tvmtest::testPackage());
        registerListPages();
    }

    // Qt calls this after each test and each data row, failed ones included. The hook may refer to
    // a local of the test that set it, so it must not outlive that test.
    void cleanup() { FileDropLayout::setUploadHook({}); }

    // ----- the add button -----

    void addSecret_data() {
        // The words authenticator, contacts and default are replaced by the location of that
        // folder in the fresh account. Other values are used as locations directly.
        QTest::addColumn<QString>("page"); // a folder by kind, or a location
        QTest::addColumn<bool>("withoutContacts");
        // Keys of the controls to use in the dialogs, in order. An empty list means the button
        // leads straight to the form.
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("reached"); // appended to the page; empty: stays

        const QString submit = QStringLiteral("dialog-submit");
        QTest::newRow("authenticator folder")
            << "authenticator" << false << QStringList{} << "/new/totp";
        QTest::newRow("TOTP filter") << "/filter/totp" << false << QStringList{} << "/new/totp";
        // Submitting without a choice takes the type selected at the start, here the individual
        // contact.
        QTest::newRow("contacts folder")
            << "contacts" << false << QStringList{submit} << "/new/contact?contactType=individual";
        QTest::newRow("contact filter") << "/filter/contact" << false << QStringList{submit}
                                        << "/new/contact?contactType=individual";
        // Without a contacts folder no chooser is answered, and the location carries no contact
        // type.
        QTest::newRow("contact filter without a contacts folder")
            << "/filter/contact" << true << QStringList{} << "/new/contact";
        // An ordinary folder does not settle the type, so the chooser opens. The row picks a note
        // and then confirms it.
        QTest::newRow("ordinary folder")
            << "default" << false << QStringList{"choose-note", submit} << "/new/note";
        QTest::newRow("type filter") << "/filter/card" << false << QStringList{} << "/new/card";
        QTest::newRow("all secrets, login unchanged")
            << "/all-secrets" << false << QStringList{submit} << "/new/login";
        QTest::newRow("type chooser dismissed")
            << "default" << false << QStringList{"dialog-cancel"} << "";
        QTest::newRow("contact chooser dismissed")
            << "contacts" << false << QStringList{"dialog-cancel"} << "";
    }

    // Opens the page, presses the add button, answers the dialogs by key and compares the final
    // location. The page's own location stays the prefix, because the new secret opens in the
    // page's branch.
    void addSecret() {
        QFETCH(QString, page);
        QFETCH(bool, withoutContacts);
        QFETCH(QStringList, answers);
        QFETCH(QString, reached);

        SignedInWindow w(1200);
        UserFolders &folders = w.user->folders();
        QString location = page;
        if (page == QLatin1String("authenticator"))
            location = w.folderLocation(folders.authenticator());
        else if (page == QLatin1String("contacts"))
            location = w.folderLocation(folders.contact());
        else if (page == QLatin1String("default"))
            location = w.folderLocation(folders.findDefaultSummary());
        // Removed before the page is opened, so the page is built for an account that has no
        // contacts folder.
        if (withoutContacts)
            folders.removeFolder(folders.contact().value());
        QVERIFY(w.go(location));

        QTRY_VERIFY(shown(&w.window, "add-secret"));
        shown<AddSecretFab>(&w.window, "add-secret")->click();
        for (const QString &key : std::as_const(answers)) {
            // A control may appear only once the one before it has been answered, so each key is
            // waited for. The key in the message tells which answer was missing.
            QTRY_VERIFY2(shown(RootNavigator::main()->dialogLayer(), key), qPrintable(key));
            QWidget *answer = shown(RootNavigator::main()->dialogLayer(), key);
            // Push buttons are clicked through their own method. Other controls, such as the type
            // tiles, get a real mouse click.
            if (auto *button = qobject_cast<QPushButton *>(answer))
                button->click();
            else
                QTest::mouseClick(answer, Qt::LeftButton);
        }
        QTRY_COMPARE(RootNavigator::main()->dialogLayer()->count(), 0);
        if (reached.isEmpty()) {
            // The location is right from the start in these rows, so a retrying comparison would
            // pass at once. The pause gives an unwanted navigation time to show itself.
            QTest::qWait(50);
            QCOMPARE(w.config->router().location(), location);
        } else {
            // For the TOTP filter this expects /filter/totp followed by /new/totp.
            QTRY_COMPARE(w.config->router().location(), location + reached);
        }
    }

    void addButtonHiddenWhileEditing() {
        SignedInWindow w(1200);
        QVERIFY(w.go(QStringLiteral("/all-secrets")));
        QTRY_VERIFY(shown(&w.window, "add-secret"));
        // The pointer is kept because the lookup finds visible controls only, and the button is
        // about to be hidden.
        auto *button = shown<AddSecretFab>(&w.window, "add-secret");
        // Pages inside the dashboard keep their state in the account's bucket.
        QCOMPARE(DashboardLayout::pageBucket(button), w.f.model->accountPageBucket());
        // Outside the dashboard there is no bucket to find.
        QVERIFY(!DashboardLayout::pageBucket(&w.window));
        const Summary folder = w.user->folders().findDefaultSummary();
        // A random id is enough here: the test changes the editor's mode and stores no secret.
        const QUuid secret = QUuid::createUuid();
        w.user->editor().viewSession(w.user, folder, secret);
        // The modes alternate between hiding and showing the button: edit hides it, view shows it,
        // create hides it and no mode shows it. Each wait therefore sees a real change and cannot
        // pass on the state before it.
        w.user->editor().setMode(EditMode{folder, secret});
        QTRY_VERIFY(!button->isVisible());
        w.user->editor().setMode(ViewMode{folder, secret});
        QTRY_VERIFY(button->isVisible());
        w.user->editor().setMode(CreateMode{});
        QTRY_VERIFY(!button->isVisible());
        w.user->editor().setMode(std::nullopt);
        QTRY_VERIFY(button->isVisible());
    }

    // ----- the modal drawer -----

    void modalDrawerAt767() {
        // The widest window that still has the modal drawer; noModalDrawerAt768 covers the next
        // pixel.
        SignedInWindow w(767);
        QVERIFY(w.go(QStringLiteral("/all-secrets")));
        QTRY_VERIFY(shown(&w.window, "drawer:menu"));

        // A row click navigates and closes it.
        shown<QToolButton>(&w.window, "drawer:menu")->click();
        // Compared without waiting, as the drawer must be on its layer by the time the click
        // returns.
        QCOMPARE(w.drawerLayer()->count(), 1);
        QVERIFY(shown(w.drawerLayer(), "drawer:modal"));
        auto *content = shown<DrawerContent>(w.drawerLayer(), "DrawerContent");
        QVERIFY(content);
        // The row is looked up by key, so the test does not depend on the order of the rows.
        content->activate(content->model()->indexOfKey(QStringLiteral("drawer:favorites")));
        // The drawer has to be gone at once, while the navigation may take a few turns of the
        // event loop.
        QCOMPARE(w.drawerLayer()->count(), 0);
        QTRY_COMPARE(w.config->router().location(), QStringLiteral("/favorites"));

        // A press on the scrim closes it.
        QTRY_VERIFY(shown(&w.window, "drawer:menu"));
        // Looked up again, since the window now shows the favourites page and the lookup returns
        // the button that is visible there.
        shown<QToolButton>(&w.window, "drawer:menu")->click();
        QCOMPARE(w.drawerLayer()->count(), 1);
        // The layer covers the window, so this point has to lie beside the drawer panel to count
        // as a press on the scrim.
        QTest::mouseClick(w.drawerLayer(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));
        QCOMPARE(w.drawerLayer()->count(), 0);

        // Escape closes it.
        AppNavigator::openDrawer(&w.window);
        QCOMPARE(w.drawerLayer()->count(), 1);
        QTest::keyClick(shown(w.drawerLayer(), "drawer:modal"), Qt::Key_Escape);
        QCOMPARE(w.drawerLayer()->count(), 0);

        // closeDrawer closes it; opening twice makes one drawer.
        AppNavigator::openDrawer(&w.window);
        // The second call must find the open drawer and leave it as it is, so the count stays at
        // 1.
        AppNavigator::openDrawer(&w.window);
        QCOMPARE(w.drawerLayer()->count(), 1);
        AppNavigator::closeDrawer(&w.window);
        QCOMPARE(w.drawerLayer()->count(), 0);

        // Widened past the breakpoint the modal drawer goes.
        AppNavigator::openDrawer(&w.window);
        QCOMPARE(w.drawerLayer()->count(), 1);
        // Going from 767 to 900 crosses the breakpoint. The layout follows through the event loop,
        // so both the drawer and the menu button are waited for.
        w.window.resize(900, 700);
        QTRY_COMPARE(w.drawerLayer()->count(), 0);
        QTRY_VERIFY(!shown(&w.window, "drawer:menu"));
    }

    // Opened from ☰ by the keyboard, the drawer gives the focus back to ☰
    // when Escape closes it.
    void escapeGivesTheFocusBackToTheMenuButton() {
        SignedInWindow w(767);
        QVERIFY(w.go(QStringLiteral("/all-secrets")));
        QTRY_VERIFY(shown(&w.window, "drawer:menu"));
        // A widget gets the keyboard focus only in an active window, so the focus checks below
        // depend on this.
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        auto *menu = shown<QToolButton>(&w.window, "drawer:menu");
        // The tab reason marks the focus as coming from the keyboard, and the space key then
        // presses the button as a user would.
        menu->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(menu->hasFocus());
        QTest::keyClick(menu, Qt::Key_Space);
        QTRY_COMPARE(w.drawerLayer()->count(), 1);
        QWidget *drawer = shown(w.drawerLayer(), "drawer:modal");
        // Escape goes to whatever has the focus, so the test first waits until the focus has moved
        // into the drawer.
        QTRY_VERIFY(QApplication::focusWidget() && drawer->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(w.drawerLayer()->count(), 0);
        QTRY_VERIFY(menu->hasFocus());
    }

    void noModalDrawerAt768() {
        SignedInWindow w(768);
        QVERIFY(w.go(QStringLiteral("/all-secrets")));
        // The add button shows that the page is built. Without this wait the missing menu button
        // could just mean that the page is not there yet.
        QTRY_VERIFY(shown(&w.window, "add-secret"));
        QVERIFY(!shown(&w.window, "drawer:menu"));
        // In a wide window the request must do nothing.
        AppNavigator::openDrawer(&w.window);
        QCOMPARE(w.drawerLayer()->count(), 0);
    }

    // ----- the secret-type chooser -----

    void secretTypeChooser_data() {
        // The two widths lie on either side of the breakpoint, so the rows check the full-screen
        // form and the small dialog.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fillsWindow");
        QTest::newRow("767") << 767 << true;
        QTest::newRow("768") << 768 << false;
    }

    void secretTypeChooser() {
        QFETCH(int, width);
        QFETCH(bool, fillsWindow);
        SignedInWindow w(width);
        // The default folder is used because it does not settle the type, so its add button opens
        // the chooser.
        QVERIFY(w.go(w.folderLocation(w.user->folders().findDefaultSummary())));
        QTRY_VERIFY(shown(&w.window, "add-secret"));
        shown<AddSecretFab>(&w.window, "add-secret")->click();
        OverlayLayer *layer = RootNavigator::main()->dialogLayer();
        QTRY_VERIFY(shown(layer, "dialog:secret-type"));
        auto *chooser = shown<ChooseSecretTypeDialog>(layer, "dialog:secret-type");
        // Narrow: the page under a dialog app bar with the title; wide: a
        // dialog in the modal frame. Both keep the inactivity lock running.
        auto *page = layer->top()->findChild<FullScreenScaffold *>();
        // The full-screen page is present in the narrow window and absent in the wide one. The
        // pointer is used further down in the narrow branch alone.
        QCOMPARE(page != nullptr, fillsWindow);
        QVERIFY(layer->top()->findChild<AutoLockMonitor *>());
        if (fillsWindow) {
            // The layout may need a turn of the event loop before the page fills the layer.
            QTRY_COMPARE(page->size(), layer->size());
            auto *title = shown<QLabel>(page, "dialog:bar-title");
            QCOMPARE(title->text(), QStringLiteral("Secret Type"));
            QVERIFY(shown(page->appBar(), "app-bar:back"));
            // The bar carries the title here, so the chooser must not show its own as well.
            QVERIFY(!shown(chooser, "dialog:title"));
        } else {
            QVERIFY(layer->top()->findChild<DialogScaffold *>());
            // In the wide window the chooser must be smaller than the layer around it.
            QVERIFY(chooser->size() != layer->size());
        }
        const QList<RadioMenuTile *> tiles = chooser->list()->tiles();
        QCOMPARE(tiles.size(), 9);
        QCOMPARE(tiles.first()->objectName(), QStringLiteral("choose-login"));
        // Escape cancels: nothing is added.
        const QString before = w.config->router().location();
        QTest::keyClick(chooser, Qt::Key_Escape);
        QTRY_COMPARE(layer->count(), 0);
        // The location should not change at all, so a short pause is needed for a late navigation
        // to be noticed.
        QTest::qWait(20);
        QCOMPARE(w.config->router().location(), before);
    }

    // Each chooser is a guarded route of its own name in the modal frame
    // (the inactivity lock runs on). After a click on a type, the main Enter
    // answers the secret-type and contact-type choosers with that type and
    // moves the field-type chooser to its label. The keypad's Enter confirms
    // nothing, and a tap outside closes each one.
    void typeChoosers_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tile");
        // What the main Enter returns after the click on the tile. Empty means that Enter does not
        // close the chooser but moves it to its next step.
        QTest::addColumn<QString>("enterAnswers");
        QTest::newRow("secret type")
            << "secret-type" << "dialog:secret-type" << "choose-note" << "note";
        QTest::newRow("contact type")
            << "contact-type" << "dialog:contact-type" << "contact-type:org" << "org";
        QTest::newRow("field type")
            << "field-type" << "dialog:field-type" << "secret:add-field:link" << "";
    }
    void typeChoosers() {
        QFETCH(QString, route);
        QFETCH(QString, key);
        QFETCH(QString, tile);
        QFETCH(QString, enterAnswers);
        SignedInWindow w(1200);
        QVERIFY(w.go(QStringLiteral("/all-secrets")));
        // Empty while the chooser is open, "none" once it is dismissed, otherwise the name of the
        // answer.
        auto answered = std::make_shared<QString>();
        // The coroutine runs until the dialog waits and carries on once it closes, while the test
        // drives the dialog in between. It reads its captures through this lambda, so the lambda
        // is a named local that stays alive until the answer is in.
        const auto open = [&]() -> QCoro::Task<void> {
            if (route == QLatin1String("secret-type")) {
                std::optional<SecretType> type = co_await openSecretTypeDialog(&w.window);
                *answered = type ? SecretTypeConvert::toSecretTypeName(*type)
                                 : QStringLiteral("none");
            } else if (route == QLatin1String("contact-type")) {
                std::optional<Kind> kind = co_await openContactTypeDialog(&w.window);
                *answered = QStringLiteral("none");
                // Finds the name by converting each known one and comparing it with the answer. A
                // dismissed chooser matches none of them, so the "none" set before the loop
                // remains.
                for (const QString &name : {QStringLiteral("individual"), QStringLiteral("org"),
                                           QStringLiteral("group"), QStringLiteral("location")})
                    if (kind && fromContactTypeName(name) == *kind)
                        *answered = name;
            } else {
                std::shared_ptr<CustomField> field = co_await openFieldTypeDialog(&w.window);
                *answered = field ? QStringLiteral("field") : QStringLiteral("none");
            }
        };
        // The first round answers from the keyboard, the second taps outside. Each opens a new
        // chooser with the answer cleared, so the result of the first cannot satisfy the second.
        for (const bool tapOutside : {false, true}) {
            answered->clear();
            detached(open(), QStringLiteral("type chooser"));
            OverlayLayer *layer = RootNavigator::main()->dialogLayer();
            QTRY_VERIFY(shown(layer, key));
            QCOMPARE(layer->top()->objectName(), route);
            QVERIFY(layer->top()->findChild<AutoLockMonitor *>());
            QWidget *chooser = shown(layer, key);
            if (tapOutside) {
                auto *frame = layer->top()->findChild<DialogScaffold *>();
                QVERIFY(frame);
                // A point in the corner of the frame, away from the dialog in its middle.
                QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(5, 5));
                QTRY_COMPARE(*answered, QStringLiteral("none"));
                QTRY_COMPARE(layer->count(), 0);
                continue;
            }
            if (!tile.isEmpty()) {
                QTest::mouseClick(shown(chooser, tile), Qt::LeftButton);
                QWidget *focus = QApplication::focusWidget();
                QVERIFY(focus);
                // The keypad's Enter confirms nothing.
                QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
                // The pause lets a wrong confirmation come through before the answer is checked to
                // be still empty.
                QTest::qWait(20);
                QVERIFY(answered->isEmpty());
                QCOMPARE(layer->count(), 1);
                // Read again, because the key press before it may have moved the focus.
                focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : chooser, Qt::Key_Return);
            } else {
                QTest::keyClick(chooser, Qt::Key_Return);
            }
            // The secret-type and contact-type rows end here, with "note" or "org" as the answer
            // and the dialog gone. The field-type row goes on below.
            if (!enterAnswers.isEmpty()) {
                QTRY_COMPARE(*answered, enterAnswers);
                QCOMPARE(layer->count(), 0);
                continue;
            }
            QTest::qWait(20);
            QVERIFY(answered->isEmpty());
            if (route == QLatin1String("field-type"))
                QCOMPARE(static_cast<ChooseFieldTypeDialog *>(chooser)->step(),
                         ChooseFieldTypeDialog::Step::ChooseLabel);
            // Escape in the label step leaves the whole chooser: the answer is "none" and nothing
            // stays on the layer.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : chooser,
                            Qt::Key_Escape);
            QTRY_COMPARE(*answered, QStringLiteral("none"));
            QCOMPARE(layer->count(), 0);
        }
    }

    // From the keyboard alone: Tab reaches the first row, the arrows move
    // between the rows (stopping at the ends) without choosing, and Enter
    // answers the row that has the focus, not the one chosen before.
    void typeChoosersFollowTheKeyboard_data() {
        QTest::addColumn<QString>("route");
        // The secret-type chooser is run at both widths because its frame differs: full screen at
        // 767, a small dialog at 1200.
        QTest::addColumn<int>("width");
        QTest::newRow("secret type 1200") << "secret-type" << 1200;
        QTest::newRow("secret type 767") << "secret-type" << 767;
        QTest::newRow("contact type") << "contact-type" << 1200;
    }
    void typeChoosersFollowTheKeyboard() {
        QFETCH(QString, route);
        QFETCH(int, width);
        SignedInWindow w(width);
        QVERIFY(w.go(QStringLiteral("/all-secrets")));
        auto answered = std::make_shared<QString>();
        const auto open = [&]() -> QCoro::Task<void> {
            // The answer is written in the form of a tile's object name, such as choose-note or
            // contact-type:org, so it can be compared directly with the tile that had the focus.
            if (route == QLatin1String("secret-type")) {
                std::optional<SecretType> type = co_await openSecretTypeDialog(&w.window);
                *answered = type ? QStringLiteral("choose-") +
                                       SecretTypeConvert::toSecretTypeName(*type)
                                 : QStringLiteral("none");
            } else {
                std::optional<Kind> kind = co_await openContactTypeDialog(&w.window);
                *answered = QStringLiteral("none");
                for (const QString &name : {QStringLiteral("individual"), QStringLiteral("org"),
                                           QStringLiteral("group"), QStringLiteral("location")})
                    if (kind && fromContactTypeName(name) == *kind)
                        *answered = QStringLiteral("contact-type:") + name;
            }
        };
        detached(open(), QStringLiteral("type chooser"));
        OverlayLayer *layer = RootNavigator::main()->dialogLayer();
        QTRY_VERIFY(layer->top() && layer->top()->objectName() == route);
        RadioMenu *list = layer->top()->findChild<RadioMenu *>();
        QVERIFY(list);
        const QList<RadioMenuTile *> tiles = list->tiles();
        // Three steps down from the first row end on index 3, so fewer than four rows could not
        // carry the test.
        QVERIFY(tiles.size() >= 4);
        // Nothing is pressed when the first row already has the focus. The limit of ten keeps the
        // loop from running on if Tab does not reach it, and the comparison below then fails.
        for (int presses = 0; presses < 10 && QApplication::focusWidget() != tiles.first();
             ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tiles.first());
        // Up on the first row must stay there and not wrap round to the last.
        QTest::keyClick(tiles.first(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), tiles.first());
        // From index 0 three presses lead to 3, and the single Up that follows goes back to 2.
        // This shows movement in both directions.
        for (int down = 0; down < 3; ++down)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), tiles.at(2));
        // Moving chose nothing.
        QVERIFY(!tiles.at(2)->isSelected());
        // Copied before Enter, since the tile may be gone once the dialog has closed.
        const QString focused = tiles.at(2)->objectName();
        QTest::keyClick(tiles.at(2), Qt::Key_Return);
        QTRY_COMPARE(*answered, focused);
        QTRY_COMPARE(layer->count(), 0);
    }

    // The full-screen dialogs take the keyboard as the small ones do: the
    // focus starts on their first control (a field where they have one),
    // never on a frame, Escape goes back as the back button does, and the
    // focus returns to the control that opened them.
    void fullScreenDialogsTakeTheKeyboard_data() {
        QTest::addColumn<QString>("route");
        // The input that must have the focus at the start. Empty stands for a dialog without one,
        // where focus on some control inside it is enough.
        QTest::addColumn<QString>("field");
        QTest::newRow("change password") << "change-password" << "password-input";
        QTest::newRow("delete account") << "delete-account" << "password-input";
        QTest::newRow("messages") << "system-messages" << "";
    }
    void fullScreenDialogsTakeTheKeyboard() {
        QFETCH(QString, route);
        QFETCH(QString, field);
        SignedInWindow w(767);
        QVERIFY(w.go(QStringLiteral("/all-secrets")));
        QWidget *opener = nullptr;
        // The assignment inside the macro repeats the lookup until the button exists, and leaves
        // the pointer set for the rest of the test.
        QTRY_VERIFY((opener = shown(&w.window, "add-secret")));
        // The focus is put on a known control first, so the end of the test can tell that it came
        // back to the same one.
        opener->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), opener);
        if (route == QLatin1String("change-password"))
            detached(openChangePasswordDialog(), QStringLiteral("change password"));
        else if (route == QLatin1String("delete-account"))
            detached(openDeleteAccountDialog(), QStringLiteral("delete account"));
        else
            detached(openSystemMessagesDialog(), QStringLiteral("messages"));
        OverlayLayer *layer = RootNavigator::main()->dialogLayer();
        // The dialogs open from detached coroutines, so the test waits until the top of the layer
        // carries the route's name.
        QTRY_VERIFY(layer->top() && layer->top()->objectName() == route);
        QWidget *dialog = layer->top();
        QVERIFY(dialog->findChild<FullScreenScaffold *>());
        if (!field.isEmpty()) {
            QTRY_VERIFY(shown(dialog, field));
            QTRY_COMPARE(QApplication::focusWidget(), shown(dialog, field));
        } else {
            QTRY_VERIFY(QApplication::focusWidget() &&
                        dialog->isAncestorOf(QApplication::focusWidget()));
        }
        QWidget *focus = QApplication::focusWidget();
        // Item views are scroll areas too, but they are controls the keyboard can work in, so they
        // are allowed. A plain scroll area would be the frame the focus must not start on.
        QVERIFY2(!qobject_cast<QAbstractScrollArea *>(focus) ||
                     qobject_cast<QAbstractItemView *>(focus),
                 qPrintable(focus->objectName()));
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_COMPARE(layer->count(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), opener);
    }

    // Signing out while the chooser still waits for an answer must take it away, as its route is
    // open to a signed-in account only.
    void typeChooserSignedOut() {
        SignedInWindow w(1200);
        QVERIFY(w.go(QStringLiteral("/all-secrets")));
        const auto open = [&]() -> QCoro::Task<void> {
            std::optional<SecretType> type = co_await openSecretTypeDialog(&w.window);
            Q_UNUSED(type)
        };
        detached(open(), QStringLiteral("type chooser"));
        OverlayLayer *layer = RootNavigator::main()->dialogLayer();
        QTRY_VERIFY(shown(layer, "dialog:secret-type"));
        // Nobody answers the dialog; the sign-out is the one thing that happens to it.
        finish(w.f.model->signOut(false));
        QTRY_VERIFY(!shown(layer, "dialog:secret-type"));
    }

    // ----- the file drop zone -----

    void dropTargetFolder_data() {
        // A folder the user created takes the dropped files itself. The special folders and an
        // empty selection send them to the default folder.
        QTest::addColumn<QString>("selected"); // none, user, archive, contacts, authenticator
        QTest::addColumn<bool>("landsInSelected");
        QTest::newRow("none selected") << "none" << false;
        QTest::newRow("user folder") << "user" << true;
        QTest::newRow("archive") << "archive" << false;
        QTest::newRow("contacts") << "contacts" << false;
        QTest::newRow("authenticator") << "authenticator" << false;
    }

    void dropTargetFolder() {
        QFETCH(QString, selected);
        QFETCH(bool, landsInSelected);
        SignedInWindow w(1200);
        UserFolders &folders = w.user->folders();
        // Stays empty in the "none" row, which then clears the selection.
        std::optional<Summary> folder;
        if (selected == QLatin1String("user"))
            folder = finish(w.user->createFolder(QStringLiteral("Work")));
        else if (selected == QLatin1String("archive"))
            folder = folders.archive();
        else if (selected == QLatin1String("contacts"))
            folder = folders.contact();
        else if (selected == QLatin1String("authenticator"))
            folder = folders.authenticator();
        folders.setSelected(folder);
        const Summary target = FileDropLayout::targetFolder(*w.user);
        // The folder is read only in the row that expects it, so an empty selection is not
        // dereferenced.
        QCOMPARE(target.id, landsInSelected ? folder->id : folders.findDefaultSummary().id);
    }

    void dropFiles() {
        SignedInWindow w(1200);
        QVERIFY(w.go(QStringLiteral("/all-secrets")));
        QTRY_VERIFY(shown(&w.window, "file-drop"));
        QWidget *zone = shown(&w.window, "file-drop");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("scan.pdf"));
        QFile(file).open(QIODevice::WriteOnly);
        QMimeData data;
        // The second URL is the directory itself. It must be filtered out, so the upload below is
        // expected to receive a single path.
        data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir.path())});

        // Until the vault sets the upload, drags are refused.
        sendDrag(zone, QEvent::DragEnter, &data);
        // The frame serves as the sign of acceptance: it is shown while a drag the zone accepts is
        // over it.
        QVERIFY(!shown(zone, "file-drop:frame"));

        Upload upload;
        // The hook writes into the local record, and cleanup removes it when the test ends.
        FileDropLayout::setUploadHook([&upload](User *, QString location, Summary folder,
                                                QStringList paths) -> QCoro::Task<void> {
            ++upload.calls;
            upload.location = location;
            upload.folder = folder;
            upload.paths = paths;
            co_return;
        });
        sendDrag(zone, QEvent::DragEnter, &data);
        QVERIFY(shown(zone, "file-drop:frame"));
        // Leaving and dropping must both take the frame away, so each gets an enter of its own
        // first.
        sendDrag(zone, QEvent::DragLeave, &data);
        QVERIFY(!shown(zone, "file-drop:frame"));
        sendDrag(zone, QEvent::DragEnter, &data);
        sendDrag(zone, QEvent::Drop, &data);
        QVERIFY(!shown(zone, "file-drop:frame"));
        // The hook may run after the drop event has returned, so the count is waited for before
        // the other fields are read.
        QTRY_COMPARE(upload.calls, 1);
        QCOMPARE(upload.location, QStringLiteral("/all-secrets"));
        QCOMPARE(upload.paths, QStringList{file});
        // No folder is selected, so the file goes to the default one.
        QCOMPARE(upload.folder.id, w.user->folders().findDefaultSummary().id);
        // Without a selected folder the page must stay where it is, and the pause gives a wrong
        // navigation time to appear.
        QTest::qWait(20);
        QCOMPARE(w.config->router().location(), QStringLiteral("/all-secrets"));

        // On the favourites page the upload learns where it was dropped.
        QVERIFY(w.go(QStringLiteral("/favorites")));
        QTRY_VERIFY(shown(&w.window, "file-drop"));
        QVERIFY(!shown(&w.window, "file-drop:frame"));
        // Looked up again to get the zone of the page that is visible now.
        zone = shown(&w.window, "file-drop");
        sendDrag(zone, QEvent::DragEnter, &data);
        sendDrag(zone, QEvent::Drop, &data);
        QTRY_COMPARE(upload.calls, 2);
        QVERIFY(upload.location.startsWith(QStringLiteral("/favorites")));

        // A special folder selected: the file goes to the default folder and
        // the page to the selected folder.
        const Summary archive = w.user->folders().archive().value();
        // The archive cannot take the file itself, so target and destination differ here: the
        // upload gets the default folder while the router goes to the archive.
        w.user->folders().setSelected(archive);
        sendDrag(zone, QEvent::DragEnter, &data);
        sendDrag(zone, QEvent::Drop, &data);
        QTRY_COMPARE(upload.calls, 3);
        QCOMPARE(upload.folder.id, w.user->folders().findDefaultSummary().id);
        QTRY_COMPARE(w.config->router().location(), w.folderLocation(archive));

        // After an uncaught error has taken over, drops are refused.
        QTRY_VERIFY(shown(&w.window, "file-drop"));
        // The zone is fetched before the error is set, because it has to be visible to be found.
        zone = shown(&w.window, "file-drop");
        w.f.model->setUncaughtException(UncaughtException{});
        sendDrag(zone, QEvent::DragEnter, &data);
        sendDrag(zone, QEvent::Drop, &data);
        QVERIFY(!shown(zone, "file-drop:frame"));
        QTest::qWait(20);
        // Still the three uploads from before: the last drop must not have reached the hook.
        QCOMPARE(upload.calls, 3);
    }

    void failingDropShowsTheBannerAndNavigates() {
        SignedInWindow w(1200);
        const Summary folder = w.user->folders().findDefaultSummary();
        QVERIFY(w.go(QStringLiteral("/all-secrets")));
        QTRY_VERIFY(shown(&w.window, "file-drop"));
        QWidget *zone = shown(&w.window, "file-drop");
        FileDropLayout::setUploadHook(
            [](User *, QString, Summary, QStringList) -> QCoro::Task<void> {
                // The co_return makes the lambda a coroutine, so the exception is kept in the task
                // and appears when the task is awaited. Without it the hook would be a plain
                // function that throws from the call itself.
                throw std::runtime_error("The file could not be read.");
                co_return;
            });
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.txt"));
        QFile(file).open(QIODevice::WriteOnly);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        // A selected folder gives the drop a page to go to, so the test can see that the
        // navigation happens in spite of the failed upload.
        w.user->folders().setSelected(folder);
        sendDrag(zone, QEvent::DragEnter, &data);
        sendDrag(zone, QEvent::Drop, &data);
        QTRY_COMPARE(w.config->router().location(), w.folderLocation(folder));
        QTRY_VERIFY(shown(&w.window, "banner"));
        // A failed upload is reported in the banner and must not count as an uncaught error, which
        // would make the zone refuse later drops.
        QVERIFY(!w.f.model->uncaughtException());
    }

    void signedOutRefusesDrops() {
        // The model is prepared but no account is signed up, so SignedInWindow cannot be used and
        // the zone is put straight under a scope.
        AppModelFixture f;
        finish(f.model->prepare());
        // The hook is set so that the missing account is the reason left for refusing the drag.
        // Without a hook the zone would refuse in any case.
        FileDropLayout::setUploadHook(
            [](User *, QString, Summary, QStringList) -> QCoro::Task<void> { co_return; });
        QWidget window;
        auto *scope = new AppModelScope(f.model.get(), &window);
        auto *zone = new FileDropLayout(new QLabel(QStringLiteral("body")));
        scope->setChild(zone);
        window.resize(300, 200);
        window.show();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.txt"));
        QFile(file).open(QIODevice::WriteOnly);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        sendDrag(zone, QEvent::DragEnter, &data);
        // The state is asked from the zone directly, and at once, since the event has been handled
        // when sendDrag returns.
        QVERIFY(!zone->dragOver());
    }
};

// Runs both test classes under one application, one after the other, with the same arguments. The
// failures are added up, so the exit code is zero only when both pass.
TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    LayoutsTest layouts;
    tst_layout_parts::LayoutPartsTest parts;
    int failures = QTest::qExec(&layouts, argc, argv);
    failures += QTest::qExec(&parts, argc, argv);
    return failures;
}

} // namespace tst_layouts

#include "tst_layouts.moc"
