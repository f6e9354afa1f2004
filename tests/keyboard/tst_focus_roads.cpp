// Where the keyboard focus stands after each road that changes a page under
// it, in the application's window over the real core: leaving an edit by
// the back arrow, going back at the narrow width, a server page opened or
// left, the drawer reached by Tab, and rows that come or go (custom fields,
// servers, devices) while the person works on the page.

#include "AppModelFixture.h"
#include "SignedInWindow.h"

#include "controls/AppMenu.h"
#include "controls/PopupMenuCallback.h"
#include "ffi/api/types/TrustedDevice.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/SecretTypeConvert.h"
#include "model/build/PackageData.h"
#include "model/user/User.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/EditSecretRoute.h"
#include "navigation/FixedRoutes.h"
#include "navigation/SecretRoute.h"
#include "root/TolvenMarrisca.h"
#include "secret_actions/NewSecret.h"
#include "secret_actions/SecretActions.h"
#include "shell/DrawerContent.h"
#include "vault/view/SecretActions.h"
#include "vault/view/ViewSecret.h"

#include "TestSupport.h"
#include "WidgetTestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

#include "TestEntries.h"

namespace tst_focus_roads {

using tvmtest::finish;
using tvmtest::SignedInWindow;

namespace {

const QString password = QStringLiteral("correct horse battery staple");

// Gives failure messages and Tab walks a readable name for a widget. One without a key borrows
// that of its nearest named ancestor: a bare QLineEdit inside "custom-field:0" becomes
// "QLineEdit@custom-field:0". Walks that look for a field by its holder therefore match on part of
// the name, not on the whole.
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

// The controls reached by Tab from `start` until the focus comes back to it
// or leaves the window, by name.
QStringList tabFrom(QWidget *start, int limit = 80) {
    start->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // The limit ends a walk whose focus goes round without ever coming back to the start, which
    // would otherwise never stop.
    for (int presses = 0; presses < limit; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *at = QApplication::focusWidget();
        // The start itself is left out of the answer, so index 0 is the first stop after it.
        // Leaving here on a null focus also keeps the next round from sending a key to no widget.
        if (!at || at == start)
            break;
        reached << nameOf(at);
    }
    return reached;
}

} // namespace

// One window and one signed-in account serve every row of the data table. Logins and servers made
// by one row are still there for the next, so a row waits for its own keys and does not count on
// an empty account, while init() brings the size, the active window and the page back to a known
// state.
class FocusRoadsTest : public QObject {
    Q_OBJECT

private:
    // Made before the window and still alive when it goes: cleanupTestCase() resets _app first,
    // and as the earlier member this one is destroyed later in any case.
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<SignedInWindow> _app;
    // Borrowed from _app, which owns the window; cleared in cleanupTestCase() just before the
    // owner is reset.
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;
    QTemporaryDir _root;
    // The default folder, read once after sign-in. Logins are made in it, and its id goes into the
    // routes that open them.
    Summary _folder;
    // Counts up through the whole run and is not set back between rows, so no two calls of
    // newServer() give the same directory.
    int _servers = 0;

    // Has no null check: it may be called only while the account is signed in, from the end of the
    // window's set-up until cleanupTestCase() signs out.
    User &user() { return *_model->user(); }
    QWidget *shown(const QString &key) { return tvmtest::shown(_window, key); }

    void go(const QString &location) {
        AppContext::go(location);
        // Either the page changes at once or a changed form holds it back with its question, so
        // both outcomes end the wait. A failed check in this helper returns from the helper alone:
        // the failure is recorded, but the calling road runs on.
        QTRY_VERIFY(AppContext::location() == location ||
                    _window->findChild<DialogRoute *>(QStringLiteral("discard-changes")));
        if (auto *ask = _window->findChild<DialogRoute *>(QStringLiteral("discard-changes"))) {
            QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                              Qt::LeftButton);
            // The location is asked for again once the changes are thrown away, so arriving does
            // not depend on what became of the first request.
            AppContext::go(location);
        }
        QTRY_COMPARE(AppContext::location(), location);
    }

    // Waits for the key's control and presses it from the keyboard.
    QWidget *press(const QString &key, Qt::Key with = Qt::Key_Space) {
        QWidget *control = nullptr;
        // The control is looked up afresh at every poll, so one that is rebuilt while the page
        // settles is pressed in its latest form. If it never shows, or stays disabled, the answer
        // is null, which is why callers wrap the call in QVERIFY.
        if (!QTest::qWaitFor([&] { return (control = shown(key)) && control->isEnabled(); }))
            return nullptr;
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, with);
        return control;
    }

    QUuid makeLogin(const QString &label) {
        NewSecret made;
        made.meta.kind = SecretType::account;
        made.meta.label = label;
        made.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
        made.secret = Secret(Secret_Account{QStringLiteral("alice"),
                                            QStringLiteral("Pa55-word"),
                                            QStringLiteral("https://bank.example"),
                                            {}});
        const std::optional<QUuid> id = finish(createSecret(user(), QStringLiteral("/all-secrets"),
                                                            _folder, {std::move(made)}, false));
        // QVERIFY returns without a value and so cannot stand in a function that returns an id;
        // the exception stops the road instead of letting it go on with an id that does not exist.
        if (!id)
            throw std::runtime_error("the login was not made");
        return *id;
    }

    // Makes an empty directory and gives its file URL, ending in srv1, srv2 and so on. The account
    // does not know the server yet: the caller types the URL into the dialog or hands it to
    // addServer(). The directories go with the temporary root.
    QString newServer() {
        const QString path = _root.filePath(QStringLiteral("srv%1").arg(++_servers));
        QDir().mkpath(path);
        return QUrl::fromLocalFile(path).toString();
    }

    // True once the focus stands on a shown control inside the widget with
    // the key (the widget itself when `exact`).
    bool focusIn(const QString &key, bool exact = false) {
        // Answers false while the focus, the keyed widget or its visibility is still missing, so
        // it can be polled while a page is being built. Focus left on a hidden control counts as a
        // failure, even inside the right widget.
        QWidget *focus = QApplication::focusWidget();
        QWidget *in = shown(key);
        if (!focus || !in || !focus->isVisible())
            return false;
        return exact ? focus == in : (focus == in || in->isAncestorOf(focus));
    }

private slots:
    void initTestCase() {
        qputenv("TVM_KDF_PROFILE", "test");
        QVERIFY(_root.isValid());
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(tvmtest::initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password);
        _model = _app->model;
        _window = _app->window.get();
        // Qt reports no focus widget while no window of the application is active, so every check
        // here depends on this activation and on the wait after it.
        QApplication::setActiveWindow(_window);
        QVERIFY(QTest::qWaitForWindowActive(_window));
        _folder = user().folders().findDefaultSummary();
    }

    void cleanupTestCase() {
        // Signing out comes first, while the window and its model still stand. The guard covers a
        // set-up that failed before there was a model or a user.
        if (_model && _model->user())
            finish(_model->signOut(false));
        _window = nullptr;
        _app.reset();
    }

    void init() {
        // The offscreen platform leaves no window active once a popup went.
        QApplication::setActiveWindow(_window);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(_window));
        // Some roads shrink the window, to 767 by 600 or 1200 by 360, and leave it so; the next
        // row starts from the wide size again. The go() below also throws away a form that the
        // last road left changed.
        _window->resize(1200, 800);
        go(QStringLiteral("/all-secrets"));
    }

    // Each road ends with the focus on a shown control where the person
    // goes on: `where` names it (or, with `inside`, what holds it).
    void theFocusAfterEachRoad_data() {
        // `road` picks the branch of the test, and `where` is the key checked at its end. Rows
        // with an empty `where` make their own checks and do not use it, and "server:" is
        // completed with a URL that is known only when the test runs.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("inside");
        QTest::newRow("discard by the back arrow") << "discard"
                                                   << "list:documents" << false;
        QTest::newRow("back arrow at 767") << "narrow back"
                                           << "list:documents" << false;
        QTest::newRow("new server page") << "new server"
                                         << "ServerView" << true;
        QTest::newRow("back to the servers list") << "servers back"
                                                  << "server:" << false;
        QTest::newRow("drawer by Shift+Tab, scrolled") << "drawer"
                                                       << "drawer:list" << false;
        QTest::newRow("second attachment") << "attachments"
                                           << "" << false;
        QTest::newRow("server added under the page") << "server rows"
                                                     << "" << false;
        QTest::newRow("device paired under the page") << "device rows"
                                                      << "" << false;
    }
    // Runs one branch for each row. A new road needs a row and a branch under the same name, since
    // a name that matches no branch would check nothing.
    void theFocusAfterEachRoad() {
        QFETCH(QString, road);
        QFETCH(QString, where);
        QFETCH(bool, inside);
        // Captures by reference, so a branch may still change `where` before calling it. It polls
        // because the focus can arrive after the location has changed. A failure returns from the
        // lambda alone, so each branch that uses it calls it last.
        const auto tail = [&] {
            QTRY_VERIFY2(focusIn(where, !inside), qPrintable(nameOf(QApplication::focusWidget())));
        };
        if (road == QStringLiteral("discard")) {
            const QUuid id = makeLogin(QStringLiteral("Discarded edit"));
            const SecretRoute route = AllSecretsRoute().viewSecretRouteWithMeta(id, _folder.id);
            go(route.uri().toString());
            ViewSecret *page = nullptr;
            QTRY_VERIFY((page = qobject_cast<ViewSecret *>(shown(QStringLiteral("ViewSecret")))) &&
                        page->state() == ViewSecret::State::viewing);
            // Edit, from the secret's menu.
            for (const PopupMenuCallback &record :
                 page->content()->findChild<SecretActions *>()->records())
                if (record.itemBuilder().key == QStringLiteral("secret:action-edit"))
                    record.callback();
            QTRY_COMPARE(page->state(), ViewSecret::State::editing);
            QLineEdit *name = nullptr;
            QTRY_VERIFY(
                (name = qobject_cast<QLineEdit *>(shown(QStringLiteral("login:username-input")))));
            // The edit has to differ from the saved secret, so that the back arrow brings up the
            // question about discarding instead of simply leaving.
            tvmtest::retype(name, QStringLiteral("changed"));
            QVERIFY(tvmtest::pressBackArrow(_window));
            DialogRoute *ask = nullptr;
            QTRY_VERIFY(
                (ask = _window->findChild<DialogRoute *>(QStringLiteral("discard-changes"))));
            auto *discard = tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit"));
            // Answered with the keyboard, unlike in go(), which clicks the same button: this road
            // is about where the focus lands after a key press.
            discard->setFocus(Qt::TabFocusReason);
            QTest::keyClick(discard, Qt::Key_Space);
            QTRY_COMPARE(AppContext::location(), QStringLiteral("/all-secrets"));
            tail();
        } else if (road == QStringLiteral("narrow back")) {
            const QUuid id = makeLogin(QStringLiteral("Narrow"));
            // Narrowed before the secret is opened, so the page is built in the narrow layout and
            // is not rearranged while it shows.
            _window->resize(767, 600);
            go(AllSecretsRoute().viewSecretRouteWithMeta(id, _folder.id).uri().toString());
            ViewSecret *page = nullptr;
            QTRY_VERIFY((page = qobject_cast<ViewSecret *>(shown(QStringLiteral("ViewSecret")))) &&
                        page->state() == ViewSecret::State::viewing);
            QTRY_VERIFY(tvmtest::pressBackArrow(_window));
            QTRY_COMPARE(AppContext::location(), QStringLiteral("/all-secrets"));
            tail();
        } else if (road == QStringLiteral("new server")) {
            go(AccountServersRoute().uri().toString());
            QVERIFY(press(QStringLiteral("server:add")));
            QWidget *dialog = nullptr;
            QTRY_VERIFY((dialog = shown(QStringLiteral("url-dialog"))));
            auto *field = tvmtest::byKey<QLineEdit>(dialog, QStringLiteral("url-input"));
            // The dialog must put the focus in its field by itself; the test does not set it
            // before typing.
            QTRY_VERIFY(field->hasFocus());
            const QString url = newServer();
            QTest::keyClicks(field, url);
            QTest::keyClick(field, Qt::Key_Return);
            QTRY_COMPARE(AppContext::location(), AccountServersRoute(url).uri().toString());
            QTRY_VERIFY(shown(QStringLiteral("ServerView")));
            tail();
        } else if (road == QStringLiteral("servers back")) {
            const QString url = newServer();
            // Added straight through the account, as the dialog has its own road above. Opening
            // the server with Enter on its row puts the focus on that row before the page changes,
            // which gives the way back a row to return to.
            finish(user().addServer(url));
            go(AccountServersRoute().uri().toString());
            QVERIFY(press(QStringLiteral("server:") + url, Qt::Key_Return));
            QTRY_COMPARE(AppContext::location(), AccountServersRoute(url).uri().toString());
            // Renamed on its page, from the keyboard.
            QVERIFY(press(QStringLiteral("server:actions")));
            QTRY_VERIFY(AppMenu::shownMenu());
            // The action is triggered directly, not chosen with keys in the popup, and the window
            // is then made active again, as in init(), so that the rename dialog can take the
            // focus.
            AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("server:edit"))->trigger();
            QApplication::setActiveWindow(_window);
            QWidget *dialog = nullptr;
            QTRY_VERIFY((dialog = shown(QStringLiteral("rename-server-dialog"))));
            auto *name = tvmtest::byKey<QLineEdit>(dialog, QStringLiteral("name-input"));
            tvmtest::retype(name, QStringLiteral("Office"));
            QTest::keyClick(name, Qt::Key_Return);
            QTRY_VERIFY(!shown(QStringLiteral("rename-server-dialog")));
            // Waits until the new name has reached the account's own list, so that going back
            // happens after the rename and not in a race with it.
            QTRY_VERIFY(
                std::any_of(user().servers().list().begin(), user().servers().list().end(),
                            [](const Origin &s) { return s.name == QStringLiteral("Office"); }));
            QApplication::setActiveWindow(_window);
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(_window));
            QTRY_VERIFY(tvmtest::pressBackArrow(_window));
            QTRY_COMPARE(AppContext::location(), AccountServersRoute().uri().toString());
            where += url;
            // Rows are keyed by URL and not by name, so the row now called Office is still found
            // under "server:" and its URL, and it must hold the focus itself.
            tail();
        } else if (road == QStringLiteral("drawer")) {
            // So low a window makes the drawer's entries overflow, which the scroll bar's range
            // confirms below. Without overflow the scrolling would prove nothing.
            _window->resize(1200, 360);
            DrawerContent *drawer = nullptr;
            QTRY_VERIFY((drawer = _window->findChild<DrawerContent *>()) && drawer->isVisible());
            QListView *list = drawer->list();
            QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
            QWidget *content = nullptr;
            // Which of the two shows depends on whether rows before this one made logins; run
            // alone, this row may meet the empty state.
            QTRY_VERIFY((content = shown(QStringLiteral("list:documents"))) ||
                        (content = shown(QStringLiteral("empty:create-secret"))));
            // Into the drawer and out again, then the person scrolls it down
            // with the wheel: the open entry, at its top, goes out of view.
            for (int round = 0; round < 2; ++round) {
                content->setFocus(Qt::TabFocusReason);
                // Ten presses are the most allowed to reach the drawer. The loop ends quietly when
                // they run out, and the comparison after it reports the failure.
                for (int presses = 0; presses < 10 && QApplication::focusWidget() != list;
                     ++presses)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
                content->setFocus(Qt::TabFocusReason);
                list->scrollToBottom();
            }
            content->setFocus(Qt::TabFocusReason);
            for (int presses = 0; presses < 10 && QApplication::focusWidget() != list; ++presses)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
            QVERIFY(list->currentIndex().isValid());
            // The list was left scrolled to its bottom, so its current entry can be wholly inside
            // the viewport only if coming in by Shift+Tab scrolled back to it.
            QTRY_VERIFY2(list->viewport()->rect().contains(list->visualRect(list->currentIndex())),
                         qPrintable(tvmtest::boxText(list->visualRect(list->currentIndex()))));
            tail();
        } else if (road == QStringLiteral("attachments")) {
            go(QStringLiteral("/all-secrets/new/") +
               SecretTypeConvert::toSecretTypeName(SecretType::account));
            QTRY_VERIFY(shown(QStringLiteral("login:name-input")));
            for (const QString &label : {QStringLiteral("Scan one"), QStringLiteral("Scan two")}) {
                QVERIFY(press(QStringLiteral("secret:add-field")));
                QWidget *chooser = nullptr;
                QTRY_VERIFY((chooser = shown(QStringLiteral("dialog:field-type"))));
                auto *tile =
                    tvmtest::byKey<QWidget>(chooser, QStringLiteral("secret:add-field:attachment"));
                tile->setFocus(Qt::TabFocusReason);
                QTest::keyClick(tile, Qt::Key_Space);
                QTest::keyClick(
                    tvmtest::byKey<QPushButton>(chooser, QStringLiteral("dialog-submit")),
                    Qt::Key_Space);
                QLineEdit *name = nullptr;
                // The name is asked for in the same dialog once the type is confirmed, so the
                // field is looked up inside the chooser and not in the whole window.
                QTRY_VERIFY(
                    (name = tvmtest::shown<QLineEdit>(chooser, QStringLiteral("name-input"))));
                name->setFocus(Qt::TabFocusReason);
                QTest::keyClicks(name, label);
                QTest::keyClick(name, Qt::Key_Return);
                // The dialog must be gone before the next round, or that round could find the old
                // chooser under the same key and press its tile.
                QTRY_VERIFY(!shown(QStringLiteral("dialog:field-type")));
            }
            QTRY_VERIFY(shown(QStringLiteral("custom-field:1")));
            // Tab reads the two fields in a row, before the rest of the form.
            const QStringList order = tabFrom(shown(QStringLiteral("login:name-input")));
            // Matches part of a name, because the stops inside a custom field are called
            // "Class@custom-field:0" when they have no key of their own. Gives -1 for a field the
            // walk did not reach.
            const auto firstOf = [&order](const QString &part) -> qsizetype {
                for (qsizetype i = 0; i < order.size(); ++i)
                    if (order.at(i).contains(part))
                        return i;
                return -1;
            };
            const qsizetype first = firstOf(QStringLiteral("custom-field:0"));
            const qsizetype second = firstOf(QStringLiteral("custom-field:1"));
            const qsizetype verify = firstOf(QStringLiteral("secret:verify"));
            // The chain also catches missing stops. Positions 4, 6 and 9 pass, while a -1 for the
            // first field fails at once, one for the second is not above the first, and one for
            // the last is not above the second.
            QVERIFY2(first >= 0 && first < second && second < verify,
                     qPrintable(order.join(QStringLiteral(", "))));
        } else if (road == QStringLiteral("server rows")) {
            const QString first = newServer();
            finish(user().addServer(first));
            go(AccountServersRoute().uri().toString());
            // Turns null if the page deletes the row while rebuilding its list. Checking it
            // together with the focus shows that the very same widget survived, not a new one that
            // was given the focus afterwards.
            QPointer<QWidget> row;
            QTRY_VERIFY((row = shown(QStringLiteral("server:") + first)));
            row->setFocus(Qt::TabFocusReason);
            // Another server comes while the page stands (added elsewhere).
            const QString second = newServer();
            finish(user().addServer(second));
            QTRY_VERIFY(shown(QStringLiteral("server:") + second));
            QVERIFY2(row && QApplication::focusWidget() == row,
                     qPrintable(nameOf(QApplication::focusWidget())));
            const QStringList order = tabFrom(row);
            // A server missing from the walk gives -1 and fails the first test; a missing add
            // button gives -1 and fails the second, as no position is below it.
            QVERIFY2(order.indexOf(QStringLiteral("server:") + second) >= 0 &&
                         order.indexOf(QStringLiteral("server:") + second) <
                             order.indexOf(QStringLiteral("server:add")),
                     qPrintable(order.join(QStringLiteral(", "))));
        } else if (road == QStringLiteral("device rows")) {
            // Earlier rows may have left servers behind, but this one must also work when run
            // alone, so it adds one if the account has none.
            if (user().servers().list().empty())
                finish(user().addServer(newServer()));
            go(QStringLiteral("/settings/account/devices"));
            const QString own = QStringLiteral("device:") + user().currentDevice().publicId;
            QPointer<QWidget> row;
            QTRY_VERIFY((row = shown(own)));
            QTRY_VERIFY(shown(QStringLiteral("device:enroll")));
            row->setFocus(Qt::TabFocusReason);
            // A pairing brings a device in while the page stands, listed
            // above this one.
            std::vector<TrustedDevice> devices = user().devices().list();
            // No real pairing takes place: the changed list is handed to the account's devices
            // directly. Inserting at the front puts the new row above this device's own, the case
            // in which a row added earlier in the page could upset the focus or the Tab order.
            devices.insert(devices.begin(), TrustedDevice{{},
                                                          R"({"platform":"linux","name":"desk"})",
                                                          QStringLiteral("2024-03-06T09:00:00Z"),
                                                          QStringLiteral("pk-desk")});
            user().devices().setList(devices);
            QTRY_VERIFY(shown(QStringLiteral("device:pk-desk")));
            QVERIFY2(row && QApplication::focusWidget() == row,
                     qPrintable(nameOf(QApplication::focusWidget())));
            // Tab reads the new row, this one, then Connect Device.
            const QStringList order = tabFrom(shown(QStringLiteral("device:pk-desk")));
            // The walk starts on the new row and leaves it out, so this device comes at 0 and the
            // enroll button at 1. value() gives an empty string past the end, so a walk that is
            // too short fails here without reading out of range.
            QVERIFY2(order.value(0) == own && order.value(1) == QStringLiteral("device:enroll"),
                     qPrintable(order.join(QStringLiteral(", "))));
            // A revocation takes it away again: the focus on it goes to the
            // row now in its place.
            shown(QStringLiteral("device:pk-desk"))->setFocus(Qt::TabFocusReason);
            // The paired device was inserted at the front of this local copy, so erasing the first
            // entry removes exactly that one and leaves this device's row to move up into its
            // place.
            devices.erase(devices.begin());
            user().devices().setList(devices);
            QTRY_VERIFY(!shown(QStringLiteral("device:pk-desk")));
            // Polled, since the removed row may disappear before the focus has been passed on. The
            // focus must land on the row itself, not merely somewhere on the page.
            QTRY_COMPARE(QApplication::focusWidget(), shown(own));
        }
    }
};

TVM_TEST_MAIN(FocusRoadsTest)

} // namespace tst_focus_roads
#include "tst_focus_roads.moc"
