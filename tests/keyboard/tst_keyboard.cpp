// The keyboard alone, in the application's window over the real core: the
// Tab order of each kind of screen (and Shift+Tab its mirror), the focus
// ring that every stop shows, and what Enter, Space, the arrows and Escape
// do on the drawer, the lists, the tiles, the buttons and an edit.

#include "AppModelFixture.h"
#include "SignedInWindow.h"

#include "colors/ThemeColors.h"
#include "controls/AppIconButton.h"
#include "controls/CheckboxLabel.h"
#include "controls/FocusRing.h"
#include "controls/PopupMenuCallback.h"
#include "controls/ViewToggleIcon.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/messages/MessageDialogs.h"
#include "ffi/api/vcard/Vcard.h"
#include "forms/ChoosePassphrase.h"
#include "forms/ChoosePassphraseType.h"
#include "forms/DateTimeField.h"
#include "forms/FileFormCell.h"
#include "forms/FileImportForm.h"
#include "forms/FormWidgetState.h"
#include "forms/MultiLineFormCell.h"
#include "forms/PassphraseFormCell.h"
#include "icons/ContextMenuController.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/Detached.h"
#include "model/SecretTypeConvert.h"
#include "model/build/PackageData.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/FixedRoutes.h"
#include "onboarding/AccountSetupPages.h"
#include "onboarding/AccountTypeButton.h"
#include "onboarding/LargeButton.h"
#include "onboarding/ThemePreview.h"
#include "onboarding/dialogs/AccountSetupDialog.h"
#include "onboarding/dialogs/ImportSecretsDialog.h"
#include "root/TolvenMarrisca.h"
#include "secret_actions/NewSecret.h"
#include "secret_actions/SecretActions.h"
#include "settings/ActionSetting.h"
#include "settings/ChoiceSetting.h"
#include "settings/SettingTile.h"
#include "shell/DrawerContent.h"
#include "shell/DrawerModel.h"
#include "vault/lists/DocumentsList.h"
#include "vault/lists/DocumentsListModel.h"
#include "vault/view/SecretActions.h"
#include "vault/view/ViewSecret.h"

#include "TestSupport.h"
#include "WidgetTestSupport.h"
#include "fakes/FakeFileDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "TestEntries.h"

namespace tst_keyboard {

using tvmtest::finish;
using tvmtest::initialiseBridge;
using tvmtest::SignedInWindow;

namespace {

const QString password = QStringLiteral("correct horse battery staple");

// A focused control's name: its key, or its class inside the nearest named
// parent when it has none.
QString nameOf(const QWidget *widget) {
    if (!widget)
        return QStringLiteral("<none>");
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    for (const QWidget *at = widget->parentWidget(); at; at = at->parentWidget())
        if (!at->objectName().isEmpty())
            return QString::fromLatin1(widget->metaObject()->className()) + u'@' + at->objectName();
    return QString::fromLatin1(widget->metaObject()->className());
}

bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 60;
}

// Whether the control shows that it has the focus: an item view rings its
// current row, anything else stands in the focus ring; in both the ring's
// colour is painted along the top edge.
QString focusShown(QWidget *widget) {
    const QColor ring = ThemeColors::current().focusRingColor();
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        const QModelIndex current = view->currentIndex();
        if (!current.isValid())
            return QStringLiteral("no current row");
        const QRect row = view->visualRect(current);
        const QImage image = view->viewport()->grab(row).toImage();
        const QColor top = image.pixelColor(image.width() / 2, 1);
        return near(top, ring) ? QString() : QStringLiteral("row ring is ") + top.name();
    }
    FocusRing *rings = FocusRing::instance();
    if (!rings || rings->target() != widget || !rings->frame())
        return QStringLiteral("no ring");
    QWidget *frame = rings->frame();
    const QImage image = frame->parentWidget()->grab(frame->geometry()).toImage();
    const QColor top = image.pixelColor(image.width() / 2, 1);
    return near(top, ring) ? QString() : QStringLiteral("ring is ") + top.name();
}

// Empty when the control is wholly in view in every scroll area it stands
// in; else where it is.
QString outOfView(const QWidget *widget) {
    for (const QWidget *at = widget->parentWidget(); at; at = at->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(at);
        if (!area || !area->viewport()->isAncestorOf(widget))
            continue;
        // As much of it as the viewport can hold.
        const QRect box(widget->mapTo(area->viewport(), QPoint()), widget->size());
        const QRect seen = box.intersected(area->viewport()->rect());
        if (seen.width() < qMin(box.width(), area->viewport()->width()) ||
            seen.height() < qMin(box.height(), area->viewport()->height()))
            return QStringLiteral("out of view at %1,%2 in %3x%4 of %5")
                .arg(box.x())
                .arg(box.y())
                .arg(area->viewport()->width())
                .arg(area->viewport()->height())
                .arg(nameOf(area));
    }
    return {};
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<SignedInWindow> _app;
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;
    Summary _folder;
    QUuid _login;
    QUuid _contact;
    QStringList _wifi;

    User &user() { return *_model->user(); }
    QWidget *shown(const QString &key) { return tvmtest::shown(_window, key); }

    DrawerContent *drawer() {
        for (DrawerContent *candidate : _window->findChildren<DrawerContent *>())
            if (candidate->isVisibleTo(_window))
                return candidate;
        return nullptr;
    }

    // Closes the shown menu with Escape and makes the window active again:
    // the offscreen platform leaves no window active once a popup went.
    void closeByEscape(QMenu *menu) {
        const QPointer<QMenu> closing(menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!closing);
        QApplication::setActiveWindow(_window);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(_window));
    }

    // A login in the default folder, made once.
    QUuid login() {
        if (!_login.isNull())
            return _login;
        NewSecret made;
        made.meta.kind = SecretType::account;
        made.meta.label = QStringLiteral("Harbour Bank");
        made.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
        made.secret = Secret(Secret_Account{QStringLiteral("alice"),
                                            QStringLiteral("Pa55-word"),
                                            QStringLiteral("https://bank.example"),
                                            {}});
        const std::optional<QUuid> id = finish(createSecret(user(), QStringLiteral("/all-secrets"),
                                                            _folder, {std::move(made)}, false));
        if (!id)
            throw std::runtime_error("the login was not made");
        _login = *id;
        return _login;
    }

    // The narrow window's drawer on the page, opened from its menu button by
    // the keyboard: its list has the focus.
    struct OpenDrawer {
        QWidget *menu = nullptr;
        QWidget *modal = nullptr;
        QListView *list = nullptr;
    };
    OpenDrawer openDrawerOn(const QString &location, int height) {
        _window->resize(767, height);
        go(location);
        OpenDrawer open;
        if (!QTest::qWaitFor(
                [&] { return (open.menu = pressable(QStringLiteral("drawer:menu"))); }))
            return {};
        open.menu->setFocus(Qt::TabFocusReason);
        QTest::keyClick(open.menu, Qt::Key_Space);
        if (!QTest::qWaitFor([&] { return (open.modal = shown(QStringLiteral("drawer:modal"))); }))
            return {};
        open.list = open.modal->findChild<QListView *>(QStringLiteral("drawer:list"));
        if (!QTest::qWaitFor([&] { return open.list && QApplication::focusWidget() == open.list; }))
            return {};
        return open;
    }

    void go(const QString &location) {
        AppContext::go(location);
        // A form a walk changed asks before it is left; it is thrown away.
        QTRY_VERIFY(AppContext::location() == location ||
                    _window->findChild<DialogRoute *>(QStringLiteral("discard-changes")));
        if (auto *ask = _window->findChild<DialogRoute *>(QStringLiteral("discard-changes"))) {
            QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                              Qt::LeftButton);
            AppContext::go(location);
        }
        QTRY_COMPARE(AppContext::location(), location);
    }

    // The control with the key once it is shown, can be pressed and has
    // done fading in or out.
    QWidget *pressable(const QString &key) {
        QWidget *found = shown(key);
        if (!found || !found->isEnabled())
            return nullptr;
        for (const QAbstractAnimation *running : found->findChildren<QAbstractAnimation *>())
            if (running->state() == QAbstractAnimation::Running)
                return nullptr;
        return found;
    }

    // The stops named by their own key that the screen does not offer yet;
    // "Class@parent" stops stand in a named parent.
    QStringList missing(const QStringList &stops) {
        QStringList absent;
        for (const QString &stop : stops) {
            const QString key = stop.section(u'@', -1);
            if (stop.contains(u'@') ? !shown(key) : !pressable(key))
                absent << stop;
        }
        return absent;
    }

    // The focused control once it is a shown list of secrets (the results
    // are built anew with every answer, so no earlier pointer is kept).
    DocumentsList *focusedList() {
        auto *list = qobject_cast<DocumentsList *>(QApplication::focusWidget());
        return list && list == shown(QStringLiteral("list:documents")) ? list : nullptr;
    }

    // Opens the search page and types the words into its field, as a person
    // would; the field and the results once they hold one secret.
    std::pair<QLineEdit *, DocumentsList *> search(const QString &words) {
        go(QStringLiteral("/search"));
        QLineEdit *field = nullptr;
        [&] {
            QTRY_VERIFY(
                (field = qobject_cast<QLineEdit *>(shown(QStringLiteral("search:query-input")))));
        }();
        if (!field)
            return {};
        field->setFocus(Qt::OtherFocusReason);
        field->clear();
        QTest::keyClicks(field, words);
        DocumentsList *results = nullptr;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT((results = qobject_cast<DocumentsList *>(
                                          shown(QStringLiteral("list:documents")))) != nullptr &&
                                         results->model()->rowCount() == 1,
                                     20000);
        }();
        return {field, results && results->model()->rowCount() == 1 ? results : nullptr};
    }

    // Presses the key from the focused control until the focus is back
    // where it started; the names it passed, and a failure for every stop
    // that does not show its focus or stands out of view.
    QStringList walk(Qt::Key key, QStringList &unseen) {
        QStringList names;
        QWidget *start = QApplication::focusWidget();
        for (int presses = 0; presses < 60; ++presses) {
            QWidget *from = QApplication::focusWidget();
            // A multi-line field moves on with Tab, as every other field does.
            if (auto *text = qobject_cast<QPlainTextEdit *>(from))
                text->setTabChangesFocus(true);
            QTest::keyClick(from, key);
            QWidget *now = QApplication::focusWidget();
            if (now == start || now == from)
                break;
            names << nameOf(now);
            // What a person sees once the screen has caught up with the key:
            // the layouts and scrolls it set off are posted, and a busy
            // machine may hold them back past the test's next look.
            const QPointer<QWidget> stop = now;
            QString shown;
            const bool settled = QTest::qWaitFor([&] {
                shown = !stop ? QStringLiteral("gone") : focusShown(stop);
                if (shown.isEmpty())
                    shown = outOfView(stop);
                return shown.isEmpty();
            });
            if (!settled)
                unseen << names.last() + QStringLiteral(": ") + shown;
        }
        return names;
    }

private slots:
    void initTestCase() {
        qputenv("TVM_KDF_PROFILE", "test");
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password);
        _model = _app->model;
        _window = _app->window.get();
        QApplication::setActiveWindow(_window);
        QVERIFY(QTest::qWaitForWindowActive(_window));
        _folder = user().folders().findDefaultSummary();
    }

    void cleanupTestCase() {
        if (_model && _model->user())
            finish(_model->signOut(false));
        _window = nullptr;
        _app.reset();
    }

    // From the drawer round the page and back (round a dialog's own
    // controls): the stops in reading order, each showing its focus and
    // scrolled into view (Shift+Tab from the drawer lands on a long page's
    // last row), none on a scroll area that shows nothing of its own, and
    // Shift+Tab the same way back. `stops` must appear in this order among
    // them.
    void tabWalks_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("shell") << "shell"
                               << QStringList{QStringLiteral("empty:create-secret")};
        QTest::newRow("settings home")
            << "settings"
            << QStringList{QStringLiteral("settings:account-manage"),
                           QStringLiteral("settings:manage-folders"),
                           QStringLiteral("settings:account-servers")};
        // The password's show and generate buttons are no stops (its menu
        // has them); Cancel and Save after every field.
        QTest::newRow("login form")
            << "new login"
            << QStringList{QStringLiteral("login:name-input"),
                           QStringLiteral("login:username-input"),
                           QStringLiteral("login:password-input"),
                           QStringLiteral("login:website-input"),
                           QStringLiteral("form-cancel"),
                           QStringLiteral("form-submit")};
        // Beside the list, the list's column reads before the form (the add
        // button fades out while a secret is made).
        QTest::newRow("login form beside the list")
            << "new login beside the list"
            << QStringList{QStringLiteral("list:documents"), QStringLiteral("login:name-input"),
                           QStringLiteral("form-submit")};
        // The results are built when the first answer comes, after the bar.
        QTest::newRow("search")
            << "search"
            << QStringList{QStringLiteral("search:query-input"), QStringLiteral("list:documents"),
                           QStringLiteral("add-secret")};
        QTest::newRow("search result")
            << "search result"
            << QStringList{QStringLiteral("search:query-input"), QStringLiteral("list:documents"),
                           QStringLiteral("login:username-input"), QStringLiteral("add-secret")};
        // A settings page's back arrow, then its bar's actions, before its
        // rows, however late the bar or the rows were built.
        QTest::newRow("theme settings")
            << "/settings/theme"
            << QStringList{QStringLiteral("back"), QStringLiteral("AppIconButton@app-bar:messages"),
                           QStringLiteral("settings:appearance:theme-system"),
                           QStringLiteral("settings:appearance:theme-dark")};
        QTest::newRow("auto lock settings")
            << "/settings/security/auto-lock"
            << QStringList{QStringLiteral("back"), QStringLiteral("AppIconButton@app-bar:messages"),
                           QStringLiteral("settings:security:auto-lock:5"),
                           QStringLiteral("settings:security:auto-lock:0")};
        // The bar's controls as they stand: the back arrow before the bell.
        QTest::newRow("viewed secret")
            << "viewed login"
            << QStringList{QStringLiteral("back"), QStringLiteral("AppIconButton@app-bar:messages"),
                           QStringLiteral("list:documents"), QStringLiteral("login:username-input")};
        // New results built beside the open secret still read before it.
        QTest::newRow("search again beside a result")
            << "search again"
            << QStringList{QStringLiteral("search:query-input"), QStringLiteral("list:documents"),
                           QStringLiteral("login:username-input"), QStringLiteral("add-secret")};
        QTest::newRow("import dialog") << "import dialog" << QStringList{};
    }
    void tabWalks() {
        QFETCH(QString, screen);
        QFETCH(QStringList, stops);
        if (screen == QStringLiteral("shell")) {
            go(QStringLiteral("/all-secrets"));
            // The empty list's link shows once the list has loaded.
            QTRY_VERIFY(shown(QStringLiteral("empty:create-secret")));
        } else if (screen == QStringLiteral("search") ||
                   screen == QStringLiteral("search result") ||
                   screen == QStringLiteral("search again")) {
            login();
            const auto [field, results] = search(QStringLiteral("harbour bank"));
            QVERIFY(field && results);
            if (screen != QStringLiteral("search")) {
                QTest::keyClick(field, Qt::Key_Return);
                QTest::keyClick(results, Qt::Key_Return);
                ViewSecret *page = nullptr;
                QTRY_VERIFY(
                    (page = qobject_cast<ViewSecret *>(shown(QStringLiteral("ViewSecret")))) &&
                    page->state() == ViewSecret::State::viewing);
            }
            if (screen == QStringLiteral("search again")) {
                QList<QPointer<QWidget>> before;
                for (QWidget *w : _window->findChildren<QWidget *>(QStringLiteral("list:documents")))
                    before << w;
                auto *again = qobject_cast<QLineEdit *>(shown(QStringLiteral("search:query-input")));
                QVERIFY(again);
                again->setFocus(Qt::OtherFocusReason);
                tvmtest::retype(again, QStringLiteral("harbour"));
                // The new results, built beside the secret still open.
                QTRY_VERIFY(shown(QStringLiteral("list:documents")) &&
                            !before.contains(QPointer<QWidget>(shown(QStringLiteral("list:documents")))));
                QTRY_VERIFY(shown(QStringLiteral("ViewSecret")));
            }
        } else if (screen == QStringLiteral("settings")) {
            go(QStringLiteral("/settings"));
        } else if (screen.startsWith(QStringLiteral("/settings/"))) {
            go(QStringLiteral("/settings"));
            go(screen);
            QTRY_VERIFY(shown(stops.last()));
        } else if (screen.startsWith(QStringLiteral("new login"))) {
            if (screen.endsWith(QStringLiteral("beside the list"))) {
                login();
                go(QStringLiteral("/all-secrets"));
                QTRY_VERIFY(shown(QStringLiteral("list:documents")));
            }
            go(QStringLiteral("/all-secrets/new/") +
               SecretTypeConvert::toSecretTypeName(SecretType::account));
        } else if (screen == QStringLiteral("viewed login")) {
            go(AllSecretsRoute().viewSecretRouteWithMeta(login(), _folder.id).uri().toString());
            QTRY_VERIFY(shown(QStringLiteral("ViewSecret")));
            auto *page = qobject_cast<ViewSecret *>(shown(QStringLiteral("ViewSecret")));
            QTRY_COMPARE(page->state(), ViewSecret::State::viewing);
        }
        QTRY_VERIFY(drawer());
        // The screen is walked once it offers every stop: a page builds its
        // parts as its answers come, and the add button fades in once the
        // form left behind is closed.
        QTRY_VERIFY2(missing(stops).isEmpty(),
                     qPrintable(QStringLiteral("not shown: ") +
                                missing(stops).join(QStringLiteral(", "))));
        if (screen == QStringLiteral("import dialog")) {
            go(QStringLiteral("/all-secrets"));
            detached(openImportSecretsDialog(user()), QStringLiteral("import secrets"));
            QTRY_VERIFY(shown(QStringLiteral("import-secrets-dialog")));
            QTRY_VERIFY(shown(QStringLiteral("import-secrets-dialog"))
                            ->isAncestorOf(QApplication::focusWidget()));
        } else {
            drawer()->list()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(drawer()->list(), Qt::Key_Home);
        }
        QStringList unseen;
        const QStringList forward = walk(Qt::Key_Tab, unseen);
        qInfo().noquote() << screen << "forward:" << forward.join(QStringLiteral(", "));
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral("; "))));
        QStringList back = walk(Qt::Key_Backtab, unseen);
        std::reverse(back.begin(), back.end());
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral("; "))));
        qsizetype at = 0;
        for (const QString &stop : forward)
            if (at < stops.size() && stop == stops.at(at))
                ++at;
        QVERIFY2(at == stops.size(), qPrintable(QStringLiteral("missing ") + stops.value(at)));
        for (const QString &stop : forward)
            QVERIFY2(!stop.contains(QStringLiteral("scroll")) &&
                         !stop.startsWith(QStringLiteral("QScrollArea")),
                     qPrintable(stop));
        QCOMPARE(back, forward);
        if (screen == QStringLiteral("import dialog")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!shown(QStringLiteral("import-secrets-dialog")));
        }
        // A new secret is left with Cancel, so the add button shows again
        // on the screens after it.
        if (screen.startsWith(QStringLiteral("new login"))) {
            QWidget *cancel = pressable(QStringLiteral("form-cancel"));
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
            QTRY_VERIFY(!AppContext::location().contains(QStringLiteral("/new/")));
        }
    }

    // Shift+Tab from a list page's content reaches the drawer; the arrows go
    // from entry to entry past the account's name, the dividers and the
    // footer; Enter opens an entry and Space a section.
    void drawerTakesTheFocus() {
        go(QStringLiteral("/all-secrets"));
        QTRY_VERIFY(drawer());
        QListView *list = drawer()->list();
        DrawerModel *rows = drawer()->model();
        // The list or its empty state shows once the first read is in.
        QTRY_VERIFY(shown(QStringLiteral("list:documents")) ||
                    shown(QStringLiteral("empty:create-secret")));
        // From the page: a walk before may have left the focus in the drawer.
        QTRY_VERIFY(QApplication::focusWidget());
        if (QApplication::focusWidget() == list)
            QTest::keyClick(list, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != list);
        for (int presses = 0; presses < 10 && QApplication::focusWidget() != list; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), list);
        // It comes in on the open list's entry.
        QCOMPARE(list->currentIndex().data(DrawerModel::KeyRole).toString(),
                 QStringLiteral("drawer:all-secrets"));
        QTRY_COMPARE(focusShown(list), QString());
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex().data(DrawerModel::KeyRole).toString(),
                 QStringLiteral("drawer:search"));
        QTest::keyClick(list, Qt::Key_Up); // the account's name is no entry
        QCOMPARE(list->currentIndex().data(DrawerModel::KeyRole).toString(),
                 QStringLiteral("drawer:search"));
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentIndex().data(DrawerModel::KeyRole).toString(),
                 QStringLiteral("drawer:signout"));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex().data(DrawerModel::KeyRole).toString(),
                 QStringLiteral("drawer:settings"));
        // Every entry on the way down is one that can be chosen.
        QTest::keyClick(list, Qt::Key_Home);
        for (int step = 0; step < rows->rowCount(); ++step) {
            const auto kind =
                DrawerRow::Kind(list->currentIndex().data(DrawerModel::KindRole).toInt());
            QVERIFY(kind == DrawerRow::Kind::tile || kind == DrawerRow::Kind::header);
            QTest::keyClick(list, Qt::Key_Down);
        }
        // Space on the types' header closes its section, and opens it again.
        const int header = [rows] {
            for (int row = 0; row < rows->rowCount(); ++row)
                if (rows->row(row).kind == DrawerRow::Kind::header)
                    return row;
            return -1;
        }();
        QVERIFY(header > 0);
        const bool open = rows->typesOpen();
        list->setCurrentIndex(rows->index(header));
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(rows->typesOpen(), !open);
        // The rows were built anew: the header is still the current entry.
        QCOMPARE(list->currentIndex().row(), header);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(rows->typesOpen(), open);
        // Enter on Settings opens the settings, and the focus stays here.
        list->setCurrentIndex(rows->index(rows->indexOfKey(QStringLiteral("drawer:settings"))));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/settings"));
        QCOMPARE(QApplication::focusWidget(), list);
    }

    // The menu key and Shift+F10 on a drawer's folder entry open its menu,
    // the folder's own, as a right click does.
    void theDrawersMenuOpensFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("shift F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void theDrawersMenuOpensFromTheKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        go(QStringLiteral("/all-secrets"));
        QTRY_VERIFY(drawer());
        QListView *list = drawer()->list();
        DrawerModel *rows = drawer()->model();
        const auto folderRow = [rows, this] {
            for (int row = 0; row < rows->rowCount(); ++row)
                if (rows->row(row).folder && rows->row(row).folder->id == _folder.id)
                    return row;
            return -1;
        };
        QTRY_VERIFY(folderRow() >= 0);
        ContextMenuController::instance().hide();
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Home);
        while (list->currentIndex().row() < folderRow())
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), folderRow());
        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = ContextMenuController::instance().shownMenu()));
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("editFolder")));
        // Home and End go to its first and last entry, as in every menu.
        QList<QAction *> entries;
        for (QAction *entry : menu->actions())
            if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator())
                entries << entry;
        QVERIFY(entries.size() > 1);
        QTest::keyClick(menu, Qt::Key_End);
        QCOMPARE(menu->activeAction(), entries.last());
        QTest::keyClick(menu, Qt::Key_Home);
        QCOMPARE(menu->activeAction(), entries.first());
        closeByEscape(menu);
    }

    // A secret's row in the list opens its menu from the keyboard as the
    // drawer's entries do: the Menu key or Shift+F10.
    void aListRowsMenuOpensFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("shift F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void aListRowsMenuOpensFromTheKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        login();
        go(QStringLiteral("/all-secrets"));
        QAbstractItemView *list = nullptr;
        QTRY_VERIFY(
            (list = qobject_cast<QAbstractItemView *>(shown(QStringLiteral("list:documents")))));
        QTRY_VERIFY(list->model()->rowCount() > 0);
        ContextMenuController::instance().hide();
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->currentIndex().isValid());
        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = ContextMenuController::instance().shownMenu()));
        QVERIFY(!menu->actions().isEmpty());
        closeByEscape(menu);
    }

    // A click on an entry of a drawer scrolled down opens the entry under
    // the pointer: the focus the click brings in does not scroll it away.
    void aClickInTheScrolledDrawerOpensItsEntry() {
        go(QStringLiteral("/all-secrets"));
        QTRY_VERIFY(drawer());
        const QSize size = _window->size();
        const auto restore = qScopeGuard([this, size] { _window->resize(size); });
        _window->resize(size.width(), 420);
        QListView *list = drawer()->list();
        DrawerModel *rows = drawer()->model();
        list->selectionModel()->clearCurrentIndex();
        if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        list->scrollToBottom();
        const QModelIndex settings = rows->index(rows->indexOfKey(QStringLiteral("drawer:settings")));
        QVERIFY(list->viewport()->rect().contains(list->visualRect(settings)));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(settings).center());
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/settings"));
    }

    // The new account's password step builds its form and Next anew as the
    // choice and the strength change; Tab still goes from the tiles through
    // the form to Next, last, before and after a switch of tiles.
    void thePasswordStepTabsToNext() {
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto &choose = *new ChoosePassphrase(
            {[](const QString &) {}, {}, PassphraseSelectionType::generated}, &page);
        column->addWidget(&choose);
        auto *following = new QPushButton(QStringLiteral("after-the-step"), &page);
        following->setObjectName(QStringLiteral("after-the-step"));
        column->addWidget(following);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        const auto walkFromTheTile = [&](const QString &tile) {
            QWidget *start = choose.findChild<QWidget *>(tile);
            start->setFocus(Qt::TabFocusReason);
            QStringList unseen;
            return walk(Qt::Key_Tab, unseen);
        };
        // Next is built anew once the password is strong: walked once it is
        // there to be pressed.
        const auto nextShown = [&page] {
            QWidget *next = tvmtest::shown(&page, QStringLiteral("form-submit"));
            return next && next->isEnabled();
        };
        QTRY_VERIFY_WITH_TIMEOUT(choose.isStrong(), 10000);
        QTRY_VERIFY(nextShown());
        QStringList stops = walkFromTheTile(QStringLiteral("choose-diceware-password"));
        QVERIFY2(stops.size() >= 2 && stops.at(stops.size() - 2) == QStringLiteral("form-submit"),
                 qPrintable(stops.join(QStringLiteral(", "))));
        auto *own = choose.findChild<QWidget *>(QStringLiteral("choose-custom-password"));
        own->setFocus(Qt::TabFocusReason);
        QTest::keyClick(own, Qt::Key_Space);
        QTRY_COMPARE(choose.type(), PassphraseSelectionType::manual);
        auto *generated = choose.findChild<QWidget *>(QStringLiteral("choose-diceware-password"));
        generated->setFocus(Qt::TabFocusReason);
        QTest::keyClick(generated, Qt::Key_Space);
        QTRY_COMPARE(choose.type(), PassphraseSelectionType::generated);
        QTRY_VERIFY_WITH_TIMEOUT(choose.isStrong(), 10000);
        QTRY_VERIFY(nextShown());
        stops = walkFromTheTile(QStringLiteral("choose-diceware-password"));
        QVERIFY2(stops.size() >= 2 && stops.at(stops.size() - 2) == QStringLiteral("form-submit"),
                 qPrintable(stops.join(QStringLiteral(", "))));
        QApplication::setActiveWindow(_window);
    }

    // The password step's two tiles are one choice: Up and Down move the
    // focus between them (the first and last stay put) without choosing;
    // Space chooses the focused one.
    void thePasswordTypeTilesFollowTheArrows() {
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        std::optional<PassphraseSelectionType> reported;
        auto *type = new ChoosePassphraseType(
            [&reported](PassphraseSelectionType chosen) { reported = chosen; },
            PassphraseSelectionType::generated, &page);
        column->addWidget(type);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        const auto restore = qScopeGuard([this] { QApplication::setActiveWindow(_window); });
        const auto focused = [] { return nameOf(QApplication::focusWidget()); };
        const auto press = [](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
        };
        type->findChild<QWidget *>(QStringLiteral("choose-diceware-password"))
            ->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("choose-diceware-password"));
        press(Qt::Key_Down);
        QCOMPARE(focused(), QStringLiteral("choose-custom-password"));
        QTRY_COMPARE(focusShown(QApplication::focusWidget()), QString());
        press(Qt::Key_Down);
        QCOMPARE(focused(), QStringLiteral("choose-custom-password"));
        QCOMPARE(reported, std::nullopt);
        QCOMPARE(type->value(), PassphraseSelectionType::generated);
        press(Qt::Key_Space);
        QCOMPARE(reported, std::optional(PassphraseSelectionType::manual));
        press(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("choose-diceware-password"));
        QCOMPARE(type->value(), PassphraseSelectionType::manual);
    }

    // A page reached from elsewhere puts the focus on its content, not on
    // its app bar; Enter presses a focused settings tile and a button.
    void pagesFocusTheirContentAndEnterPresses() {
        go(QStringLiteral("/all-secrets"));
        // The focus in the list page's content: the drawer keeps the focus
        // of a page it opened itself.
        // The list or its empty state shows once the first read is in.
        QWidget *before = nullptr;
        QTRY_VERIFY((before = shown(QStringLiteral("list:documents"))) ||
                    (before = shown(QStringLiteral("empty:create-secret"))));
        before->setFocus(Qt::OtherFocusReason);
        go(QStringLiteral("/settings"));
        // The page hands the focus to its content once that shows.
        const auto inSettings = [this] {
            QWidget *page = shown(QStringLiteral("Settings"));
            return page && page->isAncestorOf(QApplication::focusWidget());
        };
        QTRY_VERIFY2(inSettings(), qPrintable(nameOf(QApplication::focusWidget())));
        QWidget *focus = QApplication::focusWidget();
        // The first row, the account's settings, opens on Enter.
        QTest::keyClick(focus, Qt::Key_Return);
        QTRY_VERIFY(AppContext::location() != QStringLiteral("/settings"));
        const QString opened = AppContext::location();
        QVERIFY2(opened.startsWith(QStringLiteral("/settings/")), qPrintable(opened));
        // On the opened page (the one before is hidden), not on its bar.
        const auto onContent = [] {
            QWidget *at = QApplication::focusWidget();
            return at && at->isVisible() && !at->objectName().startsWith(QStringLiteral("app-bar")) &&
                   at->objectName() != QStringLiteral("system-messages:open");
        };
        QTRY_VERIFY2(onContent(), qPrintable(nameOf(QApplication::focusWidget())));
    }

    // Leaving a page from its own back arrow puts the focus on the page shown
    // next, where it was there, not on the drawer the hidden arrow handed it to.
    void goingBackFocusesThePageShown() {
        go(QStringLiteral("/settings"));
        QWidget *row = nullptr;
        QTRY_VERIFY((row = shown(QStringLiteral("settings:security:auto-lock"))));
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Return);
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/settings/security/auto-lock"));
        QWidget *back = nullptr;
        QTRY_VERIFY((back = shown(QStringLiteral("back"))));
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Return);
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/settings"));
        QTRY_VERIFY2(shown(QStringLiteral("Settings")) &&
                         shown(QStringLiteral("Settings"))->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(nameOf(QApplication::focusWidget())));
    }

    // The ring has the shape of the control it marks: round on round
    // buttons and pills, its corners widened on tiles and rows (a pill on a
    // tile would leave its straight sides bare).
    void theRingHasTheControlsShape_data() {
        QTest::addColumn<QString>("control");
        // The control's corner radius; -1 for a round one.
        QTest::addColumn<int>("corner");
        QTest::newRow("push button") << "push button" << -1;
        QTest::newRow("icon button") << "icon button" << -1;
        QTest::newRow("large tile") << "large tile" << 8;
        QTest::newRow("account type tile") << "account type tile" << 4;
        // Its radio button has the focus; the ring goes round the card.
        QTest::newRow("theme card") << "theme card" << int(ThemePreview::radius);
        QTest::newRow("settings row") << "settings row" << 0;
    }
    void theRingHasTheControlsShape() {
        QFETCH(QString, control);
        QFETCH(int, corner);
        QWidget page;
        // On a page of the theme, as the application's pages are.
        QPalette surface = page.palette();
        surface.setColor(QPalette::Window, ThemeColors::current().surface0());
        page.setPalette(surface);
        page.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(24, 24, 24, 24);
        QWidget *marked = nullptr;
        if (control == QStringLiteral("push button")) {
            marked = new QPushButton(QStringLiteral("Next"));
        } else if (control == QStringLiteral("icon button")) {
            AppIconButton::Options close;
            close.icon = 0xE5CD;
            close.onPressed = [] {};
            marked = new AppIconButton(close);
        } else if (control == QStringLiteral("large tile")) {
            marked =
                new LargeButton(QStringLiteral("tile"), QStringLiteral("Import"), 0xE2C6, [] {});
        } else if (control == QStringLiteral("account type tile")) {
            marked = new AccountTypeButton(QStringLiteral("tile"), QStringLiteral("Local"),
                                           QStringLiteral("On this device"), 0xE30A, QString());
        } else if (control == QStringLiteral("theme card")) {
            marked = new ThemePreview({}, QStringLiteral("Dark"), QStringLiteral("dark"), false,
                                      false);
        } else {
            marked = new ActionSetting({.title = QStringLiteral("Theme"), .onTap = [] {}});
        }
        column->addWidget(marked, 0, corner < 0 ? Qt::AlignLeft : Qt::Alignment());
        page.resize(420, 220);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        const auto restore = qScopeGuard([this] { QApplication::setActiveWindow(_window); });
        QWidget *focused = marked->focusPolicy() == Qt::NoFocus
                               ? marked->findChild<QWidget *>(QStringLiteral("theme-preview:radio"))
                               : marked;
        focused->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focused, Qt::Key_Shift);
        QTRY_COMPARE(focusShown(focused), QString());
        QWidget *frame = FocusRing::instance()->frame();
        const QImage ring = frame->parentWidget()->grab(frame->geometry()).toImage();
        const QColor colour = ThemeColors::current().focusRingColor();
        // The start edge's middle is on every ring; past the corner's curve
        // the start edge is straight on a tile, and still curving on a round ring.
        const auto onRing = [&ring, &colour](int y) {
            const QColor at = ring.pixelColor(1, y);
            return qAbs(at.red() - colour.red()) + qAbs(at.green() - colour.green()) +
                       qAbs(at.blue() - colour.blue()) <=
                   24;
        };
        QVERIFY(onRing(ring.height() / 2));
        const int pastTheCorner = corner < 0 ? 5 : corner + FocusRing::margin + 2;
        QVERIFY(ring.height() > 2 * pastTheCorner);
        QCOMPARE(onRing(pastTheCorner), corner >= 0);
        if (corner > 0)
            QVERIFY(!onRing(1));
    }

    // A settings choice list from the keyboard: Up and Down go from row to
    // row (the first and last stay put), Enter or Space chooses, and the
    // focus stays on the chosen row of the rebuilt list, with Tab and
    // Shift+Tab leaving the list where they did before.
    void choiceListsFollowTheArrows_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("key");
        // The settings row that opens the list.
        QTest::addColumn<QString>("opener");
        QTest::newRow("auto lock") << "/settings/security/auto-lock"
                                   << "AutoLockView" << int(Qt::Key_Return)
                                   << "settings:security:auto-lock";
        QTest::newRow("clipboard") << "/settings/security/clipboard"
                                   << "ClipboardTimeoutView" << int(Qt::Key_Space)
                                   << "settings:clipboard:timeout";
        QTest::newRow("theme") << "/settings/theme"
                               << "ThemeSettings" << int(Qt::Key_Return)
                               << "settings:appearance:theme";
    }
    void choiceListsFollowTheArrows() {
        QFETCH(QString, location);
        QFETCH(QString, page);
        QFETCH(int, key);
        QFETCH(QString, opener);
        go(QStringLiteral("/settings"));
        go(location);
        QTRY_VERIFY(shown(page));
        // The rows top to bottom, by key.
        const auto rows = [this, &page] {
            QList<ChoiceSetting *> found = shown(page)->findChildren<ChoiceSetting *>();
            found.removeIf([](const ChoiceSetting *row) { return !row->isVisible(); });
            std::sort(found.begin(), found.end(), [](const QWidget *a, const QWidget *b) {
                return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
            });
            QStringList names;
            for (const ChoiceSetting *row : found)
                names << row->objectName();
            return names;
        };
        const auto chosen = [this, &page]() -> QString {
            for (const ChoiceSetting *row : shown(page)->findChildren<ChoiceSetting *>())
                if (row->isVisible() && row->isSelected())
                    return row->objectName();
            return {};
        };
        const auto focused = [] { return nameOf(QApplication::focusWidget()); };
        const auto press = [](int pressed) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(pressed));
        };
        QTRY_VERIFY(rows().size() >= 3);
        const QStringList names = rows();
        const QString before = chosen();
        QVERIFY(!before.isEmpty());
        // Opened from the settings with Enter, the list has the focus on its
        // chosen row, whichever it is.
        for (const QString &opening : {before == names.first() ? names.at(1) : names.first(),
                                       before}) {
            shown(opening)->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Space);
            QTRY_COMPARE(chosen(), opening);
            QWidget *back = shown(QStringLiteral("back"));
            back->setFocus(Qt::TabFocusReason);
            QTest::keyClick(back, Qt::Key_Return);
            QTRY_COMPARE(AppContext::location(), QStringLiteral("/settings"));
            QTRY_VERIFY(!shown(page));
            QWidget *row = nullptr;
            QTRY_VERIFY((row = shown(opener)));
            row->setFocus(Qt::TabFocusReason);
            QTest::keyClick(row, Qt::Key_Return);
            QTRY_COMPARE(AppContext::location(), location);
            QTRY_COMPARE(focused(), opening);
        }
        // Where Shift+Tab from the first row and Tab from the last one go.
        const auto leaving = [this, &names, &press, &focused] {
            shown(names.first())->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Backtab);
            const QString back = focused();
            shown(names.last())->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Tab);
            return QStringList{back, focused()};
        };
        const QStringList exits = leaving();

        shown(names.first())->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Up);
        QCOMPARE(focused(), names.first());
        press(Qt::Key_Down);
        QCOMPARE(focused(), names.at(1));
        QTRY_COMPARE(focusShown(QApplication::focusWidget()), QString());
        press(Qt::Key_Down);
        QCOMPARE(focused(), names.at(2));
        press(Qt::Key_Up);
        QCOMPARE(focused(), names.at(1));
        for (qsizetype down = 1; down < names.size(); ++down)
            press(Qt::Key_Down);
        QCOMPARE(focused(), names.last());

        // A row other than the chosen one, reached with the arrows.
        const QString other = before == names.at(1) ? names.at(2) : names.at(1);
        for (qsizetype up = names.indexOf(other); up < names.size() - 1; ++up)
            press(Qt::Key_Up);
        QCOMPARE(focused(), other);
        press(key);
        QTRY_COMPARE(chosen(), other);
        QTRY_COMPARE(focused(), other);
        QTRY_COMPARE(focusShown(QApplication::focusWidget()), QString());
        QCOMPARE(rows(), names);
        QCOMPARE(leaving(), exits);

        // Back to the value before, from the keyboard too.
        shown(before)->setFocus(Qt::TabFocusReason);
        press(key);
        QTRY_COMPARE(chosen(), before);
        QTRY_COMPARE(focused(), before);
    }

    // Home and End in a settings page's rows go to its first and last row,
    // where Up and Down held down stop.
    void settingsRowsTakeHomeAndEnd_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("start");
        QTest::newRow("settings") << "/settings"
                                  << "settings:account-manage";
        QTest::newRow("account") << "/settings/account/manage"
                                 << "";
    }
    void settingsRowsTakeHomeAndEnd() {
        QFETCH(QString, location);
        QFETCH(QString, start);
        go(QStringLiteral("/settings"));
        go(location);
        const auto focused = [] {
            return qobject_cast<SettingTile *>(QApplication::focusWidget());
        };
        const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        // A row of the page to begin with, once the page shows its rows.
        const auto anyRow = [this, &start]() -> QWidget * {
            if (!start.isEmpty())
                return pressable(start);
            for (SettingTile *row : _window->findChildren<SettingTile *>())
                if (row->isVisibleTo(_window) && (row->focusPolicy() & Qt::TabFocus))
                    return row;
            return nullptr;
        };
        QWidget *first = nullptr;
        QTRY_VERIFY((first = anyRow()));
        first->setFocus(Qt::TabFocusReason);
        QVERIFY(focused());
        const auto held = [&](Qt::Key key) {
            for (int presses = 0; presses < 60; ++presses) {
                QWidget *before = QApplication::focusWidget();
                press(key);
                if (QApplication::focusWidget() == before)
                    break;
            }
            return QApplication::focusWidget();
        };
        QWidget *last = held(Qt::Key_Down);
        QWidget *top = held(Qt::Key_Up);
        QVERIFY(top != last);
        press(Qt::Key_Down);
        QWidget *second = QApplication::focusWidget();
        press(Qt::Key_End);
        QCOMPARE(nameOf(QApplication::focusWidget()), nameOf(last));
        press(Qt::Key_Home);
        QCOMPARE(nameOf(QApplication::focusWidget()), nameOf(top));
        press(Qt::Key_End);
        press(Qt::Key_Home);
        press(Qt::Key_Down);
        QCOMPARE(nameOf(QApplication::focusWidget()), nameOf(second));
        QTRY_COMPARE(outOfView(QApplication::focusWidget()), QString());
    }

    // In the first-run setup, Enter on Next and on Finish reached with Tab
    // presses them, as Space does; the keypad's Enter presses nothing there.
    void enterPressesTheSetupsButtons() {
        go(QStringLiteral("/all-secrets"));
        detached(openAccountSetupDialog(), QStringLiteral("setup"));
        // A failure below leaves no modal dialog over the cases after it.
        const auto close = qScopeGuard([this] {
            if (QWidget *dialog = shown(QStringLiteral("account-setup-dialog")))
                DialogRoute::closeFrom(dialog);
        });
        AccountSetupPages *pages = nullptr;
        QTRY_VERIFY((pages = qobject_cast<AccountSetupPages *>(
                         shown(QStringLiteral("account-setup-pages")))));
        QTRY_VERIFY(pages->isAncestorOf(QApplication::focusWidget()) ||
                    shown(QStringLiteral("account-setup-dialog"))
                        ->isAncestorOf(QApplication::focusWidget()));
        // Tab from the focus in the dialog to the button, once the page shows
        // it; the names passed on the way when it is not reached.
        QStringList passed;
        const auto tabTo = [&passed](const QString &key) -> QWidget * {
            passed.clear();
            for (int presses = 0; presses < 40; ++presses) {
                QWidget *focus = QApplication::focusWidget();
                if (focus && focus->objectName() == key && focus->isVisible())
                    return focus;
                passed << nameOf(focus);
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            return nullptr;
        };
        // The walk to a button starts in its page. The focus of a pressed
        // Next is handed on as the page turns, and can fall to the list
        // under the dialog.
        const auto intoThePage = [pages] {
            QWidget *page = pages->page(pages->currentPage());
            if (page->isAncestorOf(QApplication::focusWidget()))
                return true;
            for (QWidget *at = page->nextInFocusChain(); at && at != page; at = at->nextInFocusChain()) {
                if (page->isAncestorOf(at) && (at->focusPolicy() & Qt::TabFocus) &&
                    at->isVisible() && at->isEnabled()) {
                    at->setFocus(Qt::TabFocusReason);
                    return true;
                }
            }
            return false;
        };
        const auto offered = [this, pages](const QString &key) {
            QWidget *button = shown(key);
            return button && button->isEnabled() && !pages->findChild<QPropertyAnimation *>();
        };
        for (int page = 0; page + 1 < pages->pageCount(); ++page) {
            QTRY_VERIFY2(offered(QStringLiteral("account-setup-next")),
                         qPrintable(QString::number(page)));
            QVERIFY(intoThePage());
            QWidget *next = tabTo(QStringLiteral("account-setup-next"));
            QVERIFY2(next, qPrintable(QString::number(page) + QStringLiteral(": ") +
                                      passed.join(QStringLiteral(", "))));
            QTRY_COMPARE(focusShown(next), QString());
            QTest::keyClick(next, Qt::Key_Return);
            QTRY_COMPARE(pages->currentPage(), page + 1);
            // A press while the page slides in only lands the slide.
            QTRY_VERIFY(!pages->findChild<QPropertyAnimation *>());
        }
        QTRY_VERIFY(offered(QStringLiteral("account-setup-finish")));
        QVERIFY(intoThePage());
        QWidget *done = tabTo(QStringLiteral("account-setup-finish"));
        QVERIFY2(done, qPrintable(passed.join(QStringLiteral(", "))));
        // A press is a click: the keypad's Enter makes none.
        QSignalSpy clicks(qobject_cast<QAbstractButton *>(done), &QAbstractButton::clicked);
        QVERIFY(clicks.isValid());
        QTest::keyClick(done, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicks.size(), 0);
        QVERIFY(shown(QStringLiteral("account-setup-dialog")));
        QTest::keyClick(done, Qt::Key_Return);
        QTRY_VERIFY(!shown(QStringLiteral("account-setup-dialog")));
    }

    // Enter presses the ringed control in a dialog even where the person did
    // not move the focus inside it: the back arrow a full-window dialog opens
    // on (it changes nothing), and the setup's Import button the finished
    // import gave the focus back to (the person's own choice), its toast
    // showing.
    void enterPressesWhereTheDialogLeftTheFocus_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("messages back arrow") << "messages";
        QTest::newRow("setup import after an import") << "setup import";
        QTest::newRow("an Ok that only closes") << "alert";
    }
    void enterPressesWhereTheDialogLeftTheFocus() {
        QFETCH(QString, road);
        go(QStringLiteral("/all-secrets"));
        const auto ringedFocus = [] {
            QWidget *focus = QApplication::focusWidget();
            return focus && focusShown(focus).isEmpty() ? focus : nullptr;
        };
        if (road == QStringLiteral("messages")) {
            detached(openSystemMessagesDialog(), QStringLiteral("messages"));
            const auto close = qScopeGuard([this] {
                if (QWidget *dialog = shown(QStringLiteral("system-messages")))
                    DialogRoute::closeFrom(dialog);
            });
            QTRY_VERIFY(shown(QStringLiteral("system-messages-dialog")));
            // The dialog opens on its back arrow, ringed for a person on the
            // keyboard (who has pressed a key before).
            QTRY_VERIFY(QApplication::focusWidget() &&
                        QApplication::focusWidget()->objectName() == QStringLiteral("back"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
            QTRY_VERIFY(ringedFocus() && ringedFocus()->objectName() == QStringLiteral("back"));
            QTest::keyClick(ringedFocus(), Qt::Key_Return);
            QTRY_VERIFY(!shown(QStringLiteral("system-messages-dialog")));
            return;
        }
        if (road == QStringLiteral("alert")) {
            detached(openAlert(QStringLiteral("Note"), new QLabel(QStringLiteral("Seen."))),
                     QStringLiteral("alert"));
            const auto close = qScopeGuard([this] {
                if (QWidget *dialog = shown(QStringLiteral("alert")))
                    DialogRoute::closeFrom(dialog);
            });
            // The dialog opens on its Ok, the one thing to do.
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() ==
                                                           QStringLiteral("dialog-submit"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
            QTRY_VERIFY(ringedFocus() &&
                        ringedFocus()->objectName() == QStringLiteral("dialog-submit"));
            QTest::keyClick(ringedFocus(), Qt::Key_Return);
            QTRY_VERIFY(!shown(QStringLiteral("alert")));
            return;
        }
        FakeFileDialogs files;
        detached(openAccountSetupDialog(&files), QStringLiteral("setup"));
        const auto close = qScopeGuard([this] {
            if (QWidget *dialog = shown(QStringLiteral("import-secrets")))
                DialogRoute::closeFrom(dialog);
            if (QWidget *dialog = shown(QStringLiteral("account-setup-dialog")))
                DialogRoute::closeFrom(dialog);
        });
        AccountSetupPages *pages = nullptr;
        QTRY_VERIFY((pages = qobject_cast<AccountSetupPages *>(
                         shown(QStringLiteral("account-setup-pages")))));
        pages->nextPage();
        QTRY_VERIFY(shown(QStringLiteral("account-setup:import")));
        QTRY_VERIFY(!pages->findChild<QPropertyAnimation *>());
        // Tab from where the page put the focus to a control by its key.
        const auto tabTo = [](const QString &key) -> QWidget * {
            for (int presses = 0; presses < 20; ++presses) {
                QWidget *focus = QApplication::focusWidget();
                if (focus && focus->objectName() == key && focus->isVisible())
                    return focus;
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            return nullptr;
        };
        QPointer<QWidget> import = tabTo(QStringLiteral("account-setup:import-button"));
        QVERIFY(import);
        QTRY_COMPARE(focusShown(import), QString());
        QTest::keyClick(import, Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("import-secrets-dialog")));
        // The file, chosen from its field by Enter; then Ok.
        files.answer(tvmtest::dataPath(QStringLiteral("import/onepassword.csv")));
        auto *dialog =
            static_cast<ImportSecretsDialog *>(shown(QStringLiteral("import-secrets-dialog")));
        QWidget *file = tabTo(dialog->form()->cell()->objectName());
        QVERIFY(file);
        QTest::keyClick(file, Qt::Key_Return);
        QTRY_VERIFY(files.allAnswered());
        QWidget *ok = tabTo(QStringLiteral("dialog-submit"));
        QVERIFY(ok);
        QTest::keyClick(ok, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("toast:success")), 20000);
        QVERIFY(!shown(QStringLiteral("import-secrets-dialog")));
        QTRY_COMPARE(ringedFocus(), import.data());
        // The next Enter is the button's: the toast takes no key.
        QTest::keyClick(import, Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("import-secrets-dialog")));
    }

    // Down in the search field goes to the results on their first row,
    // and Enter there opens the secret.
    void searchMovesIntoItsResults() {
        login();
        const auto [field, results] = search(QStringLiteral("harbour"));
        QVERIFY(field && results);
        QTest::keyClick(field, Qt::Key_Down);
        QTRY_VERIFY2(focusedList() && focusedList()->currentIndex().row() == 0,
                     qPrintable(nameOf(QApplication::focusWidget())));
        QTRY_COMPARE(focusShown(focusedList()), QString());
        QTest::keyClick(focusedList(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(AppContext::location().startsWith(QStringLiteral("/search/view/")),
                                 20000);
    }

    // A secret opened from the search results, or a new one saved from the
    // keyboard, takes the focus into its view: alone in a narrow window,
    // beside the list in a wide one.
    void anOpenedSecretTakesTheFocus_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("width");
        for (const int width : {767, 1200}) {
            QTest::addRow("search result %d", width) << QStringLiteral("search") << width;
            QTest::addRow("new secret %d", width) << QStringLiteral("new") << width;
        }
    }
    void anOpenedSecretTakesTheFocus() {
        QFETCH(QString, road);
        QFETCH(int, width);
        login();
        const QSize size = _window->size();
        const auto restore = qScopeGuard([this, size] {
            _window->resize(size);
            go(QStringLiteral("/all-secrets"));
        });
        _window->resize(width, size.height());
        if (road == QStringLiteral("search")) {
            const auto [field, results] = search(QStringLiteral("harbour bank"));
            QVERIFY(field && results);
            QTest::keyClick(field, Qt::Key_Return);
            QTRY_VERIFY2(focusedList(), qPrintable(nameOf(QApplication::focusWidget())));
            QTest::keyClick(focusedList(), Qt::Key_Return);
        } else {
            go(QStringLiteral("/all-secrets/new/") +
               SecretTypeConvert::toSecretTypeName(SecretType::account));
            QLineEdit *name = nullptr;
            QTRY_VERIFY((name = qobject_cast<QLineEdit *>(shown(QStringLiteral("login:name-input")))));
            QTRY_COMPARE(QApplication::focusWidget(), name);
            QTest::keyClicks(name, QStringLiteral("Pier Locker %1").arg(width));
            for (const QString &value : {QStringLiteral("alice"), QStringLiteral("Pa55-word")}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClicks(QApplication::focusWidget(), value);
            }
            QTRY_VERIFY(pressable(QStringLiteral("form-submit")));
            for (int presses = 0; presses < 20 && nameOf(QApplication::focusWidget()) !=
                                                      QStringLiteral("form-submit");
                 ++presses)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(AppContext::location().contains(QStringLiteral("/view/")),
                                  qPrintable(AppContext::location() + u' ' +
                                             nameOf(QApplication::focusWidget())),
                                  10000);
        ViewSecret *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<ViewSecret *>(shown(QStringLiteral("ViewSecret")))) &&
                    page->state() == ViewSecret::State::viewing);
        const auto inView = [page] {
            return QApplication::focusWidget() && page->isAncestorOf(QApplication::focusWidget());
        };
        QTRY_VERIFY2(inView(), qPrintable(nameOf(QApplication::focusWidget())));
        // Nothing that settles later takes it away again: the list beside
        // it (in a wide window) built anew with the secret marked open.
        const auto listSettled = [this] {
            auto *list = qobject_cast<DocumentsList *>(shown(QStringLiteral("list:documents")));
            if (!list)
                return true;
            for (int row = 0; row < list->model()->rowCount(); ++row)
                if (list->model()->index(row, 0).data(DocumentsListModel::SelectedRole).toBool())
                    return true;
            return false;
        };
        QTRY_VERIFY(listSettled());
        QVERIFY2(inView(), qPrintable(nameOf(QApplication::focusWidget())));
    }

    // Escape leaves an edit as Cancel does, and a new secret too.
    void escapeLeavesAnEdit() {
        go(AllSecretsRoute().viewSecretRouteWithMeta(login(), _folder.id).uri().toString());
        ViewSecret *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<ViewSecret *>(shown(QStringLiteral("ViewSecret")))) &&
                    page->state() == ViewSecret::State::viewing);
        for (const PopupMenuCallback &record :
             page->content()->findChild<SecretActions *>()->records())
            if (record.itemBuilder().key == QStringLiteral("secret:action-edit"))
                record.callback();
        QTRY_COMPARE(page->state(), ViewSecret::State::editing);
        QTRY_VERIFY(qobject_cast<QLineEdit *>(shown(QStringLiteral("login:name-input"))));
        auto *name = qobject_cast<QLineEdit *>(shown(QStringLiteral("login:name-input")));
        name->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(name, Qt::Key_Escape);
        QTRY_COMPARE(page->state(), ViewSecret::State::viewing);
        QVERIFY(QApplication::focusWidget());

        const QString list = QStringLiteral("/all-secrets");
        go(list + QStringLiteral("/new/") +
           SecretTypeConvert::toSecretTypeName(SecretType::account));
        QTRY_VERIFY(qobject_cast<QLineEdit *>(shown(QStringLiteral("login:name-input"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!AppContext::location().contains(QStringLiteral("/new/")));
    }

    // Saving an edit from the keyboard leaves the focus on the secret shown,
    // not on the drawer that the retired form handed it to.
    void aSavedEditKeepsTheFocusOnTheSecret() {
        go(AllSecretsRoute().viewSecretRouteWithMeta(login(), _folder.id).uri().toString());
        ViewSecret *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<ViewSecret *>(shown(QStringLiteral("ViewSecret")))) &&
                    page->state() == ViewSecret::State::viewing);
        for (const PopupMenuCallback &record :
             page->content()->findChild<SecretActions *>()->records())
            if (record.itemBuilder().key == QStringLiteral("secret:action-edit"))
                record.callback();
        QLineEdit *name = nullptr;
        QTRY_VERIFY((name = qobject_cast<QLineEdit *>(shown(QStringLiteral("login:name-input")))));
        name->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(name, QStringLiteral(" renamed"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(page->state(), ViewSecret::State::viewing);
        QTRY_VERIFY2(QApplication::focusWidget() && page->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(nameOf(QApplication::focusWidget())));
    }

    // Enter in a date field or in the tag field saves a new secret as Enter
    // in its other one-line fields does, the typed tag with it; a date that
    // names no day is refused there with its message, as on Save, and
    // nothing is saved.
    void enterInADateOrTheTagsSaves_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saves");
        const QString day = QLocale().toString(
            QDate(2020, 3, 15), DateTimeField::displayPattern(QLocale(), QStringLiteral("yMd")));
        QTest::newRow("date of issue") << "issueDate-date" << day << true;
        QTest::newRow("expiry date") << "expiryDate-date" << day << true;
        QTest::newRow("half a date") << "issueDate-date"
                                     << "12/34" << false;
        QTest::newRow("tags") << "identity:tags-input"
                              << "travel" << true;
    }
    void enterInADateOrTheTagsSaves() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, saves);
        const QString name = QStringLiteral("Passport ") + QTest::currentDataTag();
        go(QStringLiteral("/all-secrets/new/") +
           SecretTypeConvert::toSecretTypeName(SecretType::identity));
        const auto restore = qScopeGuard([this] { go(QStringLiteral("/all-secrets")); });
        QLineEdit *nameInput = nullptr;
        QTRY_VERIFY(
            (nameInput = qobject_cast<QLineEdit *>(shown(QStringLiteral("identity:name-input")))));
        tvmtest::retype(nameInput, name);
        auto *number = qobject_cast<QLineEdit *>(shown(QStringLiteral("identity:number-input")));
        QVERIFY(number);
        tvmtest::retype(number, QStringLiteral("X1234567"));
        auto *input = qobject_cast<QLineEdit *>(shown(field));
        QVERIFY(input);
        input->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(input, typed);
        QTest::keyClick(input, Qt::Key_Return);
        if (saves) {
            QTRY_VERIFY2_WITH_TIMEOUT(AppContext::location().contains(QStringLiteral("/view/")),
                                      qPrintable(AppContext::location()), 10000);
            if (field.endsWith(QStringLiteral("tags-input")))
                QTRY_VERIFY(user().tagNames().contains(typed));
            return;
        }
        FormWidgetState *form = nullptr;
        for (FormWidgetState *candidate : _window->findChildren<FormWidgetState *>())
            if (candidate->isVisibleTo(_window) && candidate->isAncestorOf(input))
                form = candidate;
        QVERIFY(form);
        QTRY_COMPARE(form->errors().value(QStringLiteral("issueDate")),
                     QStringLiteral("must be a valid date"));
        // The submission waits for the name's check before it weighs the
        // fields, so it ends a little after the field's own mark.
        QTRY_VERIFY(!form->isSubmitting());
        QCOMPARE(form->errors().value(QStringLiteral("issueDate")),
                 QStringLiteral("must be a valid date"));
        QVERIFY(AppContext::location().contains(QStringLiteral("/new/")));
        QCOMPARE(input->text(), typed);
    }

    // The password's show and generate buttons are no Tab stops: the menu
    // key (or Shift+F10) in the field offers both beside the text menu.
    void thePasswordsMenuShowsAndGenerates_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("shift F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void thePasswordsMenuShowsAndGenerates() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        go(QStringLiteral("/all-secrets/new/") +
           SecretTypeConvert::toSecretTypeName(SecretType::account));
        QLineEdit *field = nullptr;
        QTRY_VERIFY((field = qobject_cast<QLineEdit *>(shown(QStringLiteral("login:password-input")))));
        auto *cell = qobject_cast<PassphraseFormCell *>(field->parentWidget());
        for (QWidget *at = field; !cell && at; at = at->parentWidget())
            cell = qobject_cast<PassphraseFormCell *>(at);
        QVERIFY(cell);
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, QStringLiteral("s3cret"));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(cell->editMenu() && cell->editMenu()->isVisible());
        QMenu *menu = cell->editMenu();
        // Still the field's text menu: paste and select all are there.
        QVERIFY(menu->actions().size() > 3);
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("password-assistant:open")));
        auto *show = menu->findChild<QAction *>(QStringLiteral("view-secret:show-value"));
        QVERIFY(show);
        show->trigger();
        menu->close();
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        QVERIFY(cell->viewToggle()->isSelected());
        QTRY_VERIFY(!cell->editMenu());
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(cell->editMenu() && cell->editMenu()->isVisible());
        menu = cell->editMenu();
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("view-secret:hide-value")));
        // End and Home go to the last and the first entry, as in every menu;
        // Enter on the last opens the assistant.
        QTest::keyClick(menu, Qt::Key_End);
        QCOMPARE(menu->activeAction(),
                 menu->findChild<QAction *>(QStringLiteral("password-assistant:open")));
        // The text's Undo comes first, and the typing made it available.
        QTest::keyClick(menu, Qt::Key_Home);
        QCOMPARE(menu->activeAction(), menu->actions().first());
        QTest::keyClick(menu, Qt::Key_End);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("password-assistant-dialog")));
        QTest::keyClick(shown(QStringLiteral("password-assistant-dialog")), Qt::Key_Escape);
        QTRY_VERIFY(!shown(QStringLiteral("password-assistant-dialog")));
        go(QStringLiteral("/all-secrets"));
    }

    // The ring stands clear of what the control shows: a check box's box
    // stays uncovered inside it, and so does all the room a multi-line
    // field's text takes, in the fields that wrap the editor (to edit, to
    // view, hidden while viewed, right to left).
    void theRingLeavesTheControlUncovered_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("obscured");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("check box") << "check box" << false << false << false;
        QTest::newRow("multi-line edit") << "multi-line" << false << false << false;
        QTest::newRow("multi-line view") << "multi-line" << true << false << false;
        QTest::newRow("multi-line view hidden") << "multi-line" << true << true << false;
        QTest::newRow("multi-line edit right to left") << "multi-line" << false << false << true;
        QTest::newRow("multi-line view right to left") << "multi-line" << true << false << true;
    }
    void theRingLeavesTheControlUncovered() {
        QFETCH(QString, control);
        QFETCH(bool, readOnly);
        QFETCH(bool, obscured);
        QFETCH(bool, rightToLeft);
        QWidget page;
        // On a page of the theme, as the application's pages are.
        QPalette surface = page.palette();
        surface.setColor(QPalette::Window, ThemeColors::current().surface0());
        page.setPalette(surface);
        page.setAutoFillBackground(true);
        page.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(24, 24, 24, 24);
        QWidget *focused = nullptr;
        // What must show whole inside the ring.
        QWidget *face = nullptr;
        const auto restore = qScopeGuard([this] { QApplication::setActiveWindow(_window); });
        if (control == QStringLiteral("check box")) {
            auto *row = new CheckboxLabel(QStringLiteral("remember"), QStringLiteral("Remember"),
                                          false, [](bool) {});
            column->addWidget(row);
            focused = face = row->checkbox();
        } else {
            MultiLineFormCell::MultiLineOptions notes;
            notes.name = QStringLiteral("comment");
            notes.fieldKey = QStringLiteral("comment-input");
            notes.label = QStringLiteral("Comment");
            notes.readOnly = readOnly;
            notes.obscureText = obscured;
            notes.viewable = obscured;
            notes.initialValue = QStringLiteral("Branch on Main Street\nthe second door");
            auto *cell = new MultiLineFormCell(std::move(notes));
            column->addWidget(cell);
            MultilineTextField *field = cell->textField();
            QVERIFY(field);
            focused = obscured ? field->findChild<QWidget *>(QStringLiteral("mask"))
                               : static_cast<QWidget *>(field->editor());
            // The whole room the text is laid out in.
            face = obscured ? focused : field->editor()->viewport();
        }
        column->addStretch(1);
        page.resize(420, 220);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(focused->focusPolicy() & Qt::TabFocus);
        focused->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focused, Qt::Key_Shift);
        QTRY_COMPARE(focusShown(focused), QString());
        QWidget *frame = FocusRing::instance()->frame();
        // Inside the ring's line and the halo within it.
        constexpr int inset = FocusRing::width + FocusRing::haloWidth;
        const QRect inner(frame->mapToGlobal(QPoint(inset, inset)),
                          frame->size() - QSize(2 * inset, 2 * inset));
        const QRect shows(face->mapToGlobal(QPoint()), face->size());
        QVERIFY2(inner.contains(shows),
                 qPrintable(QStringLiteral("ring inside %1,%2 %3x%4 over %5,%6 %7x%8")
                                .arg(inner.x()).arg(inner.y()).arg(inner.width()).arg(inner.height())
                                .arg(shows.x()).arg(shows.y()).arg(shows.width()).arg(shows.height())));
    }

    // In a narrow window a control that runs to the edge of its page, reached
    // with Tab, shows its whole ring (nothing it stands in, the window
    // included, cuts it) and a button its whole text, in either direction:
    // the search field at the window's end, the address book's Import
    // button on the bar above its rows.
    void theWholeRingShowsAtTheNarrowWidth_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("language");
        for (const char *language : {"en", "ar"}) {
            QTest::addRow("search field %s", language) << "/search"
                                                       << "search:query-input" << language;
            QTest::addRow("contacts import %s", language) << "contacts"
                                                          << "contacts:import" << language;
            QTest::addRow("app bar search %s", language) << "/all-secrets"
                                                         << "search:secrets" << language;
        }
    }
    void theWholeRingShowsAtTheNarrowWidth() {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, language);
        const QSize size = _window->size();
        LanguagePreference &chosen = _model->globalPreferences().language();
        const auto restore = qScopeGuard([this, size, &chosen] {
            chosen.setLanguagePreference(std::nullopt);
            _window->resize(size);
            go(QStringLiteral("/all-secrets"));
        });
        _window->resize(767, 600);
        if (language != QStringLiteral("en")) {
            chosen.setLanguagePreference(language);
            QTRY_VERIFY(_window->isRightToLeft());
        }
        if (page == QStringLiteral("contacts")) {
            // The bar shows over an address book that holds someone.
            const Summary contacts = *user().folders().contact();
            page = QStringLiteral("/folders/") + contacts.id.toString(QUuid::WithoutBraces);
            if (_contact.isNull()) {
                Vcard card;
                card.kind = KindProperty{std::nullopt, Kind::individual, std::nullopt};
                card.formattedName = {
                    TextProperty{std::nullopt, QStringLiteral("Ada Lovelace"), std::nullopt}};
                NewSecret made;
                made.meta.kind = SecretType::contact;
                made.meta.label = QStringLiteral("Ada Lovelace");
                made.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
                made.secret = Secret(Secret_Contact{tvm::Box<Vcard>(card), {}});
                const std::optional<QUuid> id = finish(createSecret(
                    user(), QStringLiteral("/all-secrets"), contacts, {std::move(made)}, false));
                QVERIFY(id);
                _contact = *id;
            }
        }
        go(page);
        QTRY_VERIFY(pressable(control));
        // From the first control of the narrow bar, as a person goes.
        QWidget *menu = nullptr;
        QTRY_VERIFY((menu = pressable(QStringLiteral("drawer:menu"))));
        menu->setFocus(Qt::TabFocusReason);
        for (int presses = 0; presses < 20 && nameOf(QApplication::focusWidget()) != control;
             ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        QCOMPARE(nameOf(focused), control);
        QTRY_COMPARE(focusShown(focused), QString());
        // The ring as drawn, and the whole of it: the control and the room
        // round it.
        QWidget *frame = FocusRing::instance()->frame();
        const QRect whole = tvmtest::wholeRing(focused, FocusRing::margin);
        const QRect drawn = tvmtest::globalBox(frame);
        QVERIFY2(drawn == whole,
                 qPrintable(QStringLiteral("ring %1 of %2")
                                .arg(tvmtest::boxText(drawn), tvmtest::boxText(whole))));
        QVERIFY2(tvmtest::whollyInView(frame), qPrintable(tvmtest::boxText(drawn)));
        if (auto *button = qobject_cast<QPushButton *>(focused)) {
            QVERIFY(tvmtest::whollyInView(button));
            QVERIFY2(button->width() >= button->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 wide for %2")
                                    .arg(button->width())
                                    .arg(button->sizeHint().width())));
        }
    }

    // Back on the search, the words searched last are chosen whole, so that
    // typing replaces them.
    void searchAgainChoosesTheLastWords() {
        login();
        const auto [field, results] = search(QStringLiteral("harbour"));
        QVERIFY(field && results);
        go(QStringLiteral("/all-secrets"));
        go(QStringLiteral("/search"));
        QLineEdit *again = nullptr;
        QTRY_VERIFY((again = qobject_cast<QLineEdit *>(shown(QStringLiteral("search:query-input")))) &&
                    QApplication::focusWidget() == again);
        QCOMPARE(again->text(), QStringLiteral("harbour"));
        QCOMPARE(again->selectedText(), QStringLiteral("harbour"));
        QTest::keyClicks(again, QStringLiteral("pier"));
        QCOMPARE(again->text(), QStringLiteral("pier"));
        again->clear();
    }

    // In a narrow window the drawer opens over the page on the open page's
    // entry, in view however short the window.
    void theOpenDrawerShowsTheOpenEntry() {
        const QSize size = _window->size();
        const auto restore = qScopeGuard([this, size] { _window->resize(size); });
        const OpenDrawer open = openDrawerOn(QStringLiteral("/settings"), 420);
        QListView *list = open.list;
        QVERIFY(list && QApplication::focusWidget() == list);
        QCOMPARE(list->currentIndex().data(DrawerModel::KeyRole).toString(),
                 QStringLiteral("drawer:settings"));
        QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
        // Grown past the breakpoint (the guard above), the modal drawer goes.
    }

    // At 767 the open drawer keeps the keyboard: Tab and Shift+Tab go round
    // its own controls, never to the page behind it, and Escape in its list
    // closes it and gives the focus back to the menu button.
    void theOpenDrawerKeepsTheKeyboard() {
        const QSize size = _window->size();
        const auto restore = qScopeGuard([this, size] { _window->resize(size); });
        const OpenDrawer open = openDrawerOn(QStringLiteral("/all-secrets"), 600);
        QListView *list = open.list;
        QVERIFY(list && QApplication::focusWidget() == list);
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            for (int presses = 0; presses < 8; ++presses) {
                QTest::keyClick(QApplication::focusWidget(), key);
                QWidget *now = QApplication::focusWidget();
                QVERIFY2(now && open.modal->isAncestorOf(now), qPrintable(nameOf(now)));
            }
        }
        for (int presses = 0; presses < 8 && QApplication::focusWidget() != list; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!shown(QStringLiteral("drawer:modal")));
        QTRY_COMPARE(QApplication::focusWidget(), open.menu);
    }

    // At 767 a secret opened from the list fills the page; its back button
    // brings the list back with the focus on the row it was opened from, in
    // view.
    void backFromASecretFocusesItsRow() {
        for (int made = 0; made < 14; ++made) {
            NewSecret note;
            note.meta.kind = SecretType::note;
            note.meta.label = QStringLiteral("Row note %1").arg(made, 2, 10, QLatin1Char('0'));
            note.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
            note.secret = Secret(Secret_Note{QStringLiteral("text"), {}});
            finish(createSecret(user(), QStringLiteral("/all-secrets"), _folder, {std::move(note)},
                                false));
        }
        const QSize size = _window->size();
        const auto restore = qScopeGuard([this, size] {
            _window->resize(size);
            go(QStringLiteral("/all-secrets"));
        });
        _window->resize(767, 420);
        go(QStringLiteral("/all-secrets"));
        DocumentsList *list = nullptr;
        QTRY_VERIFY(
            (list = qobject_cast<DocumentsList *>(shown(QStringLiteral("list:documents")))) &&
            list->model()->rowCount() >= 14);
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_End);
        const int row = list->currentIndex().row();
        QCOMPARE(row, list->model()->rowCount() - 1);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(AppContext::location().contains(QStringLiteral("/view/")));
        QWidget *back = nullptr;
        QTRY_VERIFY((back = pressable(QStringLiteral("back"))));
        QTRY_VERIFY(!shown(QStringLiteral("list:documents")));
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Return);
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/all-secrets"));
        QTRY_VERIFY2(focusedList(), qPrintable(nameOf(QApplication::focusWidget())));
        list = focusedList();
        QCOMPARE(list->currentIndex().row(), row);
        QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
        QVERIFY2(focusedList() == list, qPrintable(nameOf(QApplication::focusWidget())));
    }

    // Beside the list in a wide window, Shift+Tab from the open secret's
    // star comes back to the list on the open secret's row, from the search
    // results and from the list of all secrets alike.
    void shiftTabFromTheStarComesBackToTheOpenRow_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("search") << "search";
        QTest::newRow("all secrets") << "all secrets";
    }
    void shiftTabFromTheStarComesBackToTheOpenRow() {
        QFETCH(QString, road);
        for (const QString &label : {QStringLiteral("Wifi codes"), QStringLiteral("Wifi note")}) {
            if (_wifi.contains(label))
                continue;
            NewSecret note;
            note.meta.kind = SecretType::note;
            note.meta.label = label;
            note.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
            note.secret = Secret(Secret_Note{QStringLiteral("text"), {}});
            QVERIFY(finish(createSecret(user(), QStringLiteral("/all-secrets"), _folder,
                                        {std::move(note)}, false)));
            _wifi << label;
        }
        const QSize size = _window->size();
        const auto restore = qScopeGuard([this, size] {
            _window->resize(size);
            go(QStringLiteral("/all-secrets"));
        });
        _window->resize(1200, size.height());
        const auto labelOf = [](const QModelIndex &index) {
            const MemoryDocumentPtr row =
                static_cast<const DocumentsListModel *>(index.model())->document(index.row());
            return row ? row->document().meta.label : QString();
        };
        if (road == QStringLiteral("search")) {
            go(QStringLiteral("/search"));
            QLineEdit *field = nullptr;
            QTRY_VERIFY(
                (field = qobject_cast<QLineEdit *>(shown(QStringLiteral("search:query-input")))));
            tvmtest::retype(field, QStringLiteral("wifi"));
            QTRY_VERIFY_WITH_TIMEOUT(
                shown(QStringLiteral("list:documents")) &&
                    qobject_cast<DocumentsList *>(shown(QStringLiteral("list:documents")))
                            ->model()
                            ->rowCount() == 2,
                20000);
            QTest::keyClick(field, Qt::Key_Down);
        } else {
            go(QStringLiteral("/all-secrets"));
            DocumentsList *list = nullptr;
            QTRY_VERIFY(
                (list = qobject_cast<DocumentsList *>(shown(QStringLiteral("list:documents")))) &&
                list->model()->rowCount() >= 2);
            list->setFocus(Qt::TabFocusReason);
            QTest::keyClick(list, Qt::Key_Home);
        }
        QTRY_VERIFY2(focusedList(), qPrintable(nameOf(QApplication::focusWidget())));
        // Down to the second wifi row, which is not the list's first.
        while (focusedList() &&
               labelOf(focusedList()->currentIndex()) != QStringLiteral("Wifi note")) {
            const int before = focusedList()->currentIndex().row();
            QTest::keyClick(focusedList(), Qt::Key_Down);
            QVERIFY(focusedList()->currentIndex().row() != before);
        }
        QVERIFY(focusedList()->currentIndex().row() > 0);
        QTest::keyClick(focusedList(), Qt::Key_Return);
        ViewSecret *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<ViewSecret *>(shown(QStringLiteral("ViewSecret")))) &&
                    page->state() == ViewSecret::State::viewing);
        QTRY_VERIFY2(QApplication::focusWidget() && page->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(nameOf(QApplication::focusWidget())));
        // The list beside it settles with the secret marked open.
        QTRY_VERIFY([this] {
            auto *list = qobject_cast<DocumentsList *>(shown(QStringLiteral("list:documents")));
            for (int row = 0; list && row < list->model()->rowCount(); ++row)
                if (list->model()->index(row, 0).data(DocumentsListModel::SelectedRole).toBool())
                    return true;
            return false;
        }());
        QWidget *star = nullptr;
        QTRY_VERIFY((star = pressable(QStringLiteral("secret:action-favorite"))));
        star->setFocus(Qt::TabFocusReason);
        QTest::keyClick(star, Qt::Key_Backtab);
        QTRY_VERIFY2(focusedList(), qPrintable(nameOf(QApplication::focusWidget())));
        QCOMPARE(labelOf(focusedList()->currentIndex()), QStringLiteral("Wifi note"));
        QVERIFY(focusedList()->currentIndex().data(DocumentsListModel::SelectedRole).toBool());
        QTRY_COMPARE(focusShown(focusedList()), QString());
    }
};

TVM_TEST_MAIN(KeyboardTest)

} // namespace tst_keyboard
#include "tst_keyboard.moc"
