// The navigation drawer in a signed-in window against the real core library:
// its rows and counts as the account changes, the context menus, navigation
// and selection, folder deletion and sign-out.

#include "AppModelFixture.h"
#include "SignedInWindow.h"

#include "ffi/CoreLib.h"
#include "ffi/api/types/Enumeration.h"
#include "ffi/api/types/FolderFlags.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "forms/VerifyPassphraseForm.h"
#include "forms/dialogs/ConfirmDelete.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "icons/ContextMenuController.h"
#include "icons/FolderIcon.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppProvider.h"
#include "model/PageStorageBucket.h"
#include "model/build/PackageData.h"
#include "model/preferences/AuthenticatorPreference.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/ShortcutPreferences.h"
#include "model/user/MessageManager.h"
#include "model/user/ProgressMessagesNotifier.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/FixedRoutes.h"
#include "navigation/FolderRoute.h"
#include "root/TolvenMarrisca.h"
#include "shell/AppDrawer.h"
#include "shell/CountIcon.h"
#include "shell/DrawerContent.h"
#include "shell/DrawerModel.h"

#include "TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoro/QCoroFuture>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include "TestEntries.h"

namespace tst_drawer {

using tvmtest::AppModelFixture;
using tvmtest::finish;
using tvmtest::initialiseBridge;
using tvmtest::SignedInWindow;

namespace {

// The account is created with this in initTestCase and standardFolderDialogs types it again to
// confirm a deletion, so both must use the same text.
const QString password = QStringLiteral("correct horse battery staple");

// Counts over the whole list, whatever the section, so a divider gained or lost in one part of the
// drawer shows up in the total.
int countKind(const DrawerModel &model, DrawerRow::Kind kind) {
    int n = 0;
    for (const DrawerRow &row : model.rows())
        n += row.kind == kind ? 1 : 0;
    return n;
}

// Takes the first exact match, or -1. A row number holds only until the rows change, so the tests
// look a row up again after each step that may add, remove or open something.
int rowTitled(const DrawerModel &model, const QString &title) {
    for (qsizetype i = 0; i < model.rows().size(); ++i)
        if (model.rows().at(i).title == title)
            return int(i);
    return -1;
}

// The first column from the left that holds anything but the background; -1
// for an empty picture.
int leftmostInk(const QImage &row) {
    // The corner pixel stands for the background, so the picture must have at least one pixel and
    // nothing drawn in that corner. Callers check isNull() before they get here.
    const QRgb background = row.pixel(0, 0);
    // Columns are the outer loop, so the first differing pixel found has the smallest x, at
    // whatever height it lies.
    for (int x = 0; x < row.width(); ++x)
        for (int y = 0; y < row.height(); ++y)
            if (row.pixel(x, y) != background)
                return x;
    return -1;
}

// Searches by section and not by title, so the closed and open states and the translated heading
// make no difference. A section that is not shown gives -1.
int headerRow(const DrawerModel &model, DrawerRow::Section section) {
    for (qsizetype i = 0; i < model.rows().size(); ++i)
        if (model.rows().at(i).kind == DrawerRow::Kind::header &&
            model.rows().at(i).section == section)
            return int(i);
    return -1;
}

// Reads the text as displayed, not the number: a count of 1500 comes back as "2k", and a row
// without a count as an empty string.
QString countText(const DrawerModel &model, int row) {
    return model.index(row).data(DrawerModel::CountTextRole).toString();
}

// One number serves as both transfer and request id, so a test can end the transfer by passing
// that same number to removeTransfer().
InflightNotification transferAdded(uint64_t requestId) {
    InflightNotification_TransferAdded added;
    added.transferId = requestId;
    added.requestId = requestId;
    added.url = QStringLiteral("https://example.test");
    added.name = QStringLiteral("file");
    return InflightNotification(added);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and here they share one account,
// window and drawer, so the order matters. compositionFollowsTheAccount leaves the authenticator
// folder and its preference on; countsFollowTheCountStream leaves the folder "Work" and the opened
// tags; contextMenus needs all of these, and navigationSelectionAndDelete removes "Work" again. A
// slot moved or run alone may miss what an earlier one sets up.
class DrawerTest : public QObject {
    Q_OBJECT

private:
    // Created first in initTestCase, since the tests compare English texts such as "TYPES" and
    // "Copied to clipboard".
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<SignedInWindow> _app;
    // Borrowed from _app, like _model below: neither is owned here, and both are good only until
    // _app is reset.
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;
    // A top-level widget of its own, not a child of _window. Its dialogs and toasts still appear
    // in _window, which is where the helpers below look for them.
    std::unique_ptr<AppDrawer> _drawer;

    // Dereferences without a check, so it may be called only while somebody is signed in. After
    // signOutSignsOut there is no user left.
    User &user() { return *_model->user(); }
    DrawerContent &content() { return *_drawer->content(); }
    DrawerModel &rows() { return *content().model(); }

    // The picture of a new folder's row in a right-to-left drawer; the folder
    // is gone again afterwards. Null when the row never showed.
    QImage rightToLeftRowOf(const QString &name) {
        // Waiting for the creation to finish does not promise that the drawer has its row yet, so
        // the model is polled for up to five seconds.
        const Summary folder = finish(user().createFolder(name));
        DrawerModel &m = rows();
        if (!QTest::qWaitFor([&] { return rowTitled(m, name) >= 0; }, 5000))
            return {};
        // This drawer is shared with the other tests, so the direction is turned only for the
        // picture and set back before the folder is deleted.
        content().setLayoutDirection(Qt::RightToLeft);
        QListView *list = content().list();
        const QModelIndex index = m.index(rowTitled(m, name));
        // visualRect() is in viewport coordinates and the grab covers only what the viewport
        // holds, so the row has to be scrolled into view before its rectangle is taken.
        list->scrollTo(index);
        const QImage row = list->viewport()->grab(list->visualRect(index)).toImage();
        content().setLayoutDirection(Qt::LeftToRight);
        finish(user().deleteFolder(folder));
        return row;
    }

    // Right-clicks the row as a person would; answers the menu shown.
    QMenu *rightClick(int row) { return rightClickOn(content(), row); }

    static QMenu *rightClickOn(DrawerContent &drawer, int row) {
        // Puts away a menu left by an earlier click. Otherwise a row that has no menu would seem
        // to answer with the previous row's.
        ContextMenuController::instance().hide();
        QListView *list = drawer.list();
        const QModelIndex index = drawer.model()->index(row);
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        // The event carries the position twice, in viewport and in screen coordinates. It goes to
        // the viewport because a scroll area's content gets its mouse positions there.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        // sendEvent() returns after the handlers have run, so the menu can be asked for at once,
        // without waiting.
        QCoreApplication::sendEvent(list->viewport(), &event);
        return ContextMenuController::instance().shownMenu();
    }

    // Gives the actions' object names in menu order, so a comparison checks the order as well as
    // the choice. An empty list means that no menu came up.
    QStringList menuKeys(int row) {
        QStringList keys;
        if (QMenu *menu = rightClick(row))
            for (QAction *action : menu->actions())
                keys << action->objectName();
        return keys;
    }

    void trigger(int row, const QString &key) { triggerOn(content(), row, key); }

    // Takes the drawer as an argument so that standardFolderDialogs can use one of its own. A
    // failed QVERIFY returns from this helper only: the failure is recorded, but the calling test
    // runs on.
    static void triggerOn(DrawerContent &drawer, int row, const QString &key) {
        QMenu *menu = rightClickOn(drawer, row);
        QVERIFY(menu);
        QAction *action = menu->findChild<QAction *>(key);
        QVERIFY(action);
        action->trigger();
    }

    // Sends a real mouse press and release through the list, so selection and navigation run as
    // they do for a person. The row is scrolled into view first because its centre must lie inside
    // the viewport.
    void click(int row) {
        QListView *list = content().list();
        list->scrollTo(rows().index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(rows().index(row)).center());
    }

    // Answers an empty string while no success toast exists, so QTRY_COMPARE can poll it from
    // before the toast appears.
    QString toastText() {
        QWidget *toast = _window->findChild<QWidget *>(QStringLiteral("toast:success"));
        return toast ? tvmtest::byKey<QLabel>(toast, QStringLiteral("message:text"))->text()
                     : QString();
    }

    // Null both before the dialog opens and after it is gone, so the tests poll the same call to
    // wait for either.
    DialogRoute *windowDialog(const QString &name) {
        return _window->findChild<DialogRoute *>(name);
    }

    // Types into the field and presses Enter, as a person would.
    static void typeAndEnter(QWidget *field, const QString &text) {
        // Return is sent to the field itself and submits the step, so the tests need not find the
        // dialog's confirm button.
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

private slots:
    // The order counts: the environment is set before the core starts, the bridge must have
    // finished starting before an account is made, and the drawer needs the signed-in user that
    // the window brings.
    void initTestCase() {
        qputenv("TVM_KDF_PROFILE", "test");
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password);
        _model = _app->model;
        _window = _app->window.get();
        _drawer = std::make_unique<AppDrawer>(*_model, user());
        // Keeps the drawer's own width and makes it tall, so that many rows are in view.
        // scrollPositionIsKept uses 200 pixels instead to force scrolling.
        _drawer->resize(_drawer->width(), 1400);
        _drawer->show();
    }

    // The drawer was given a reference to the user, so it goes before the sign-out. The sign-out
    // is skipped when signOutSignsOut has already done it or when the setup never got as far as a
    // model. _window is cleared before _app destroys what it points to.
    void cleanupTestCase() {
        ContextMenuController::instance().hide();
        _drawer.reset();
        if (_model && _model->user())
            finish(_model->signOut(false));
        _window = nullptr;
        _app.reset();
    }

    void countIcon_data() {
        QTest::addColumn<quint64>("count");
        QTest::addColumn<QString>("text");
        // Zero gives no text at all rather than "0", which is why the drawer tests expect an empty
        // string for rows without secrets.
        QTest::newRow("nothing for zero") << quint64(0) << "";
        QTest::newRow("one") << quint64(1) << "1";
        // The switch to thousands comes above 1000, not at it: 1000 is written out, and 1001 /
        // 1000 = 1.001 becomes "1k".
        QTest::newRow("1000 stays whole") << quint64(1000) << "1000";
        QTest::newRow("1001") << quint64(1001) << "1k";
        QTest::newRow("1499") << quint64(1499) << "1k";
        QTest::newRow("half rounds up") << quint64(1500) << "2k";
        // 2.5 goes up to 3, so halves round up and not to the even neighbour, which would give
        // "2k".
        QTest::newRow("2500") << quint64(2500) << "3k";
        // 999.5 rounds to 1000 and stays in thousands: there is no larger unit.
        QTest::newRow("999,500") << quint64(999500) << "1000k";
        // 18446744073709551615 / 1000 is 18446744073709551.615, which rounds up to the figure
        // ending in 552. Rounding by first adding 500 in 64 bits would wrap round here and give a
        // tiny number.
        QTest::newRow("largest") << std::numeric_limits<quint64>::max() << "18446744073709552k";
    }

    // Runs once for each row of countIcon_data. QFETCH finds the values by name, so the names and
    // types here must match the columns declared there.
    void countIcon() {
        QFETCH(quint64, count);
        QFETCH(QString, text);
        QCOMPARE(CountIcon::text(count), text);
    }

    // The rows in order for a fresh account, then as tags, the authenticator
    // folder, hidden types and transfers come and go.
    void compositionFollowsTheAccount() {
        DrawerModel &m = rows();
        QCOMPARE(m.row(0).kind, DrawerRow::Kind::accountName);
        QCOMPARE(m.row(0).title, QStringLiteral("Alice"));
        QCOMPARE(m.row(1).key, QStringLiteral("drawer:search"));
        QCOMPARE(m.row(2).key, QStringLiteral("drawer:all-secrets"));
        const qsizetype last = m.rows().size() - 1;
        QCOMPARE(m.row(int(last)).kind, DrawerRow::Kind::footer);
        QCOMPARE(m.row(int(last - 1)).key, QStringLiteral("drawer:signout"));
        QCOMPARE(m.row(int(last - 2)).key, QStringLiteral("drawer:settings"));
        // The user-managed folders follow all secrets, in the account's order.
        const QList<Summary> managed = user().folders().userManaged();
        // With an empty list the loop below would pass without checking anything.
        QVERIFY(!managed.isEmpty());
        // Rows 0 to 2 are the account name, search and all secrets, so the first user-managed
        // folder is row 3.
        for (qsizetype i = 0; i < managed.size(); ++i)
            QCOMPARE(m.row(int(3 + i)).title, managed.at(i).name);
        // Archive and contacts are checked against what the account really has, so the test holds
        // whether or not a new account comes with them.
        const bool hasArchive = user().folders().archive().has_value();
        QCOMPARE(m.indexOfKey(QStringLiteral("drawer:archive")) >= 0, hasArchive);
        QCOMPARE(m.indexOfKey(QStringLiteral("drawer:contacts")) >= 0,
                 user().folders().contact().has_value());
        QVERIFY(m.indexOfKey(QStringLiteral("drawer:favorites")) >= 0);

        // No tags: one divider before the types and the types' own; the
        // types are open with nine entries.
        QCOMPARE(countKind(m, DrawerRow::Kind::divider), 2);
        QCOMPARE(headerRow(m, DrawerRow::Section::tags), -1);
        const int types = headerRow(m, DrawerRow::Section::types);
        QVERIFY(types > 0);
        QCOMPARE(m.row(types).title, QStringLiteral("TYPES"));
        QCOMPARE(m.row(types + 1).title, QStringLiteral("Logins"));
        // The header is at types and its nine entries at types + 1 to types + 9, so the divider
        // that closes the section is at types + 10 and the archive follows it.
        QCOMPARE(m.row(types + 10).kind, DrawerRow::Kind::divider);
        if (hasArchive)
            QCOMPARE(m.row(types + 11).key, QStringLiteral("drawer:archive"));

        // Tags bring their closed section and a second divider.
        DocumentCount withTags = user().documentCount();
        // Works on a copy of the current counts with only the tags replaced, so the other counts
        // stay as they were.
        withTags.tags = {TagCount{QStringLiteral("beta"), 2}};
        user().setDocumentCount(withTags);
        QCOMPARE(countKind(m, DrawerRow::Kind::divider), 3);
        const int tags = headerRow(m, DrawerRow::Section::tags);
        QVERIFY(tags > types);
        QCOMPARE(m.row(tags).title, QStringLiteral("TAGS"));
        // The divider directly after the header proves that the section is closed: an open one
        // would have the row for "beta" in between.
        QCOMPARE(m.row(tags + 1).kind, DrawerRow::Kind::divider);

        // The authenticator tile needs both the preference and the folder.
        AuthenticatorPreference &authenticator = user().preferences().security().authenticator();
        // The preference and the folder are tried in each combination that must hide the tile,
        // starting from a known state: the preference off, then on without a folder, then both,
        // then off with the folder still there.
        finish(authenticator.setEnabled(user().address(), false));
        QCOMPARE(m.indexOfKey(QStringLiteral("drawer:authenticator")), -1);
        if (const auto existing = user().folders().authenticator())
            user().folders().removeFolder(*existing);
        finish(authenticator.setEnabled(user().address(), true));
        QCOMPARE(m.indexOfKey(QStringLiteral("drawer:authenticator")), -1);
        Summary folder;
        // The folder is put straight into the user's folder list with a new id, not made through
        // createFolder(). The flag is what marks it as the authenticator folder, not its name.
        folder.id = QUuid::createUuid();
        folder.name = QStringLiteral("Authenticator");
        folder.flags = FolderFlags::Authenticator;
        user().folders().addFolder(folder);
        const int tile = m.indexOfKey(QStringLiteral("drawer:authenticator"));
        QVERIFY(tile > 0);
        QCOMPARE(m.row(tile + 1).key, QStringLiteral("drawer:favorites"));
        finish(authenticator.setEnabled(user().address(), false));
        QCOMPARE(m.indexOfKey(QStringLiteral("drawer:authenticator")), -1);
        // Left on, together with the folder, because contextMenus later opens the menu of this
        // tile.
        finish(authenticator.setEnabled(user().address(), true));

        // Hiding every type removes the whole section with its divider.
        ShortcutPreferences &shortcuts = user().preferences().shortcuts();
        for (SecretType type : ShortcutPreferences::getShortcutKinds())
            finish(shortcuts.setTypeEnabled(user().address(), textOf(type), false));
        QCOMPARE(headerRow(m, DrawerRow::Section::types), -1);
        // Down from three to two: the types' own divider goes, while the one before the section
        // and the one after the tags stay.
        QCOMPARE(countKind(m, DrawerRow::Kind::divider), 2);
        // The later tests look for the types section and its "Logins" row, so the hidden types
        // have to come back.
        finish(shortcuts.resetPreferences(user().address()));
        QVERIFY(headerRow(m, DrawerRow::Section::types) > 0);

        // Transfers: shown from the first running one until the last ends.
        ProgressMessagesNotifier &progress = user().messages().progress();
        QCOMPARE(m.indexOfKey(QStringLiteral("drawer:transfers")), -1);
        // The rows are read right after the call, without waiting, so the model must follow the
        // notifier at once.
        progress.onFileTransferEvent(transferAdded(41));
        int transfers = m.indexOfKey(QStringLiteral("drawer:transfers"));
        QVERIFY(transfers > 0);
        QCOMPARE(countText(m, transfers), QStringLiteral("1"));
        QCOMPARE(m.row(transfers - 1).key, QStringLiteral("drawer:favorites"));
        progress.onFileTransferEvent(transferAdded(42));
        QCOMPARE(countText(m, m.indexOfKey(QStringLiteral("drawer:transfers"))),
                 QStringLiteral("2"));
        progress.removeTransfer(41);
        // Transfer 42 is still running, so ending 41 alone must not take the tile away.
        QVERIFY(m.indexOfKey(QStringLiteral("drawer:transfers")) > 0);
        progress.removeTransfer(42);
        QCOMPARE(m.indexOfKey(QStringLiteral("drawer:transfers")), -1);
    }

    // Counts as the user's count stream delivers them.
    void countsFollowTheCountStream() {
        DrawerModel &m = rows();
        const Summary standard = user().folders().findDefaultSummary();
        // This folder is left in the account on purpose: contextMenus uses it and
        // navigationSelectionAndDelete deletes it.
        const Summary other = finish(user().createFolder(QStringLiteral("Work")));
        DocumentCount count;
        count.vaults.push_back(VaultCount{standard.id, 5});
        count.vaults.push_back(VaultCount{QUuid::createUuid(), 7}); // no such folder
        // Search counts every folder's secrets, known or not: 5 + 7 = 12. All secrets leaves out
        // the 7 of the unknown folder. Archive and contacts add to search only, the authenticator
        // folder to both, so with all three present the totals are 18 and 6.
        quint64 searchTotal = 12, allTotal = 5;
        if (const auto archive = user().folders().archive()) {
            count.vaults.push_back(VaultCount{archive->id, 3});
            searchTotal += 3;
        }
        if (const auto contacts = user().folders().contact()) {
            count.vaults.push_back(VaultCount{contacts->id, 2});
            searchTotal += 2;
        }
        if (const auto authenticator = user().folders().authenticator()) {
            count.vaults.push_back(VaultCount{authenticator->id, 1});
            searchTotal += 1;
            allTotal += 1;
        }
        count.kinds = {KindCount{1, 4}, KindCount{14, 1500}, KindCount{6, 9}}; // 6: no entry
        count.tags = {TagCount{QStringLiteral("alpha"), 2}, TagCount{QStringLiteral("beta"), 3}};
        count.favorites = 1001;
        // Replaces all counts in one go. The checks that follow do not wait, so every row must
        // have its new count when this returns.
        user().setDocumentCount(count);

        QCOMPARE(countText(m, m.indexOfKey("drawer:search")), QString::number(searchTotal));
        QCOMPARE(countText(m, m.indexOfKey("drawer:all-secrets")), QString::number(allTotal));
        QCOMPARE(countText(m, m.indexOfKey("drawer:favorites")), QStringLiteral("1k"));
        QCOMPARE(countText(m, rowTitled(m, standard.name)), QStringLiteral("5"));
        QCOMPARE(countText(m, rowTitled(m, other.name)), QString()); // no entry
        if (user().folders().archive())
            QCOMPARE(countText(m, m.indexOfKey("drawer:archive")), QStringLiteral("3"));
        const int types = headerRow(m, DrawerRow::Section::types);
        // 1504 is 1.504 thousands and rounds to 2.
        QCOMPARE(countText(m, types), QStringLiteral("2k")); // 4 + 1500, not the page type
        QCOMPARE(countText(m, rowTitled(m, QStringLiteral("Logins"))), QStringLiteral("4"));
        // A type without an entry in the counts shows no number, not "0".
        QCOMPARE(countText(m, rowTitled(m, QStringLiteral("Notes"))), QString());

        // Tags: the header counts the tags, not their uses; the section
        // opens on a click.
        const int tags = headerRow(m, DrawerRow::Section::tags);
        // Two tags are listed, used 2 + 3 = 5 times; the header shows 2.
        QCOMPARE(countText(m, tags), QStringLiteral("2"));
        // While the section is closed its tags have no rows at all. Once open, "alpha" is titled
        // "Alpha", with a capital.
        QCOMPARE(rowTitled(m, QStringLiteral("Alpha")), -1);
        // The tags stay open after this test, since contextMenus right-clicks the "Alpha" row.
        click(tags);
        QVERIFY(m.tagsOpen());
        QCOMPARE(countText(m, rowTitled(m, QStringLiteral("Alpha"))), QStringLiteral("2"));
        QCOMPARE(countText(m, rowTitled(m, QStringLiteral("Beta"))), QStringLiteral("3"));
        click(headerRow(m, DrawerRow::Section::types));
        QVERIFY(!m.typesOpen());
        QCOMPARE(rowTitled(m, QStringLiteral("Logins")), -1);
        // Opened again because contextMenus needs the "Logins" row.
        click(headerRow(m, DrawerRow::Section::types));
        QVERIFY(m.typesOpen());
    }

    // The model's dialogs and toasts reach this window: a link to a
    // signed-out screen asks first, an invalid link is told.
    void modelPortsReachTheWindow() {
        _model->appLinkHandler().parseAppLink(QStringLiteral("tvm:///accounts/new/create"));
        // The dialog opens some time after the link is parsed, so the test polls for it.
        QTRY_VERIFY(windowDialog(QStringLiteral("app-link-navigate")));
        QTest::mouseClick(tvmtest::byKey<QWidget>(windowDialog(QStringLiteral("app-link-navigate")),
                                                  QStringLiteral("dialog-cancel")),
                          Qt::LeftButton);
        QTRY_VERIFY(!windowDialog(QStringLiteral("app-link-navigate")));
        // Cancelling must leave the account signed in, because the link's target is a screen for
        // signed-out users.
        QVERIFY(_model->user());

        // "%zz" is not a valid percent escape, as "zz" are not hexadecimal digits, and that makes
        // the link invalid.
        _model->appLinkHandler().parseAppLink(QStringLiteral("tvm:///all secrets/%zz"));
        QTRY_VERIFY(_window->findChild<QWidget *>(QStringLiteral("toast:error")));
        QCOMPARE(
            tvmtest::byKey<QLabel>(_window->findChild<QWidget *>(QStringLiteral("toast:error")),
                                   QStringLiteral("message:text"))
                ->text(),
            QStringLiteral("Invalid app link"));
    }

    void contextMenus() {
        DrawerModel &m = rows();
        const QStringList standard{"newFolder", "copyAppLink"};
        const QStringList folder{"newFolder", "editFolder", "deleteFolder", "copyAppLink",
                                 "getInfo"};
        // The default folder has the same menu as other folders but without deleteFolder.
        const QStringList defaultFolder{"newFolder", "editFolder", "copyAppLink", "getInfo"};
        QCOMPARE(menuKeys(rowTitled(m, user().folders().findDefaultSummary().name)), defaultFolder);
        QCOMPARE(menuKeys(rowTitled(m, QStringLiteral("Work"))), folder);
        QCOMPARE(menuKeys(m.indexOfKey("drawer:authenticator")), folder);
        if (user().folders().contact())
            QCOMPARE(menuKeys(m.indexOfKey("drawer:contacts")), folder);
        if (user().folders().archive())
            QCOMPARE(menuKeys(m.indexOfKey("drawer:archive")), standard);
        for (const char *key :
             {"drawer:search", "drawer:all-secrets", "drawer:favorites", "drawer:settings"})
            QCOMPARE(menuKeys(m.indexOfKey(key)), standard);
        QCOMPARE(menuKeys(rowTitled(m, QStringLiteral("Logins"))), standard);
        QCOMPARE(menuKeys(rowTitled(m, QStringLiteral("Alpha"))), standard);
        // No menu on the account name, sign-out, headers or transfers.
        QCOMPARE(menuKeys(0), QStringList());
        QCOMPARE(menuKeys(m.indexOfKey("drawer:signout")), QStringList());
        QCOMPARE(menuKeys(headerRow(m, DrawerRow::Section::types)), QStringList());
        // The transfers row exists only while something runs, so one transfer is started for the
        // check and ended again to leave the rows as they were.
        user().messages().progress().onFileTransferEvent(transferAdded(51));
        QCOMPARE(menuKeys(m.indexOfKey("drawer:transfers")), QStringList());
        user().messages().progress().removeTransfer(51);

        // Copy app link: the route's link for the account, confirmed.
        QGuiApplication::clipboard()->clear();
        // The clipboard has just been emptied, so the text found below can only come from this
        // action and not from an earlier copy.
        trigger(m.indexOfKey("drawer:favorites"), QStringLiteral("copyAppLink"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("tvm:///accounts/%1/favorites").arg(user().address()));
        QVERIFY(!ContextMenuController::instance().shownMenu());
        QTRY_COMPARE(toastText(), QStringLiteral("Copied to clipboard"));

        // Edit folder goes to the folder's settings.
        trigger(rowTitled(m, QStringLiteral("Work")), QStringLiteral("editFolder"));
        // Only the start of the path is checked, as the rest depends on the folder.
        QTRY_VERIFY(AppContext::location().startsWith(QStringLiteral("/settings/")));

        // The dialogs the menus open are the ones handed in.
        int newFolder = 0;
        std::optional<Summary> info;
        // The three callbacks are, in order, for a new folder, deletion and folder info; the empty
        // one is not triggered here. They refer to this test's locals, so the shared drawer must
        // open no folder dialog after the test ends until new ones are set, as the next test does
        // before it deletes.
        content().setFolderDialogs(
            {[&](QWidget *) { ++newFolder; }, {}, [&](QWidget *, Summary f) { info = f; }});
        trigger(m.indexOfKey("drawer:search"), QStringLiteral("newFolder"));
        QCOMPARE(newFolder, 1);
        trigger(rowTitled(m, QStringLiteral("Work")), QStringLiteral("getInfo"));
        QVERIFY(info);
        QCOMPARE(info->name, QStringLiteral("Work"));
    }

    // A click navigates as the drawer does and the selection follows the
    // location; deleting the folder shown lands on all secrets.
    void navigationSelectionAndDelete() {
        DrawerModel &m = rows();
        const int work = rowTitled(m, QStringLiteral("Work"));
        // Copied out of the row, because the row and its folder are gone by the end of the test
        // while the id is still compared.
        const Summary folder = *m.row(work).folder;
        // Starts with another folder selected and the editor in create mode, so that the click has
        // both to change: it must select "Work" and clear the editor's mode.
        user().folders().setSelected(user().folders().findDefaultSummary());
        user().editor().setMode(CreateMode{});
        click(work);
        QTRY_COMPARE(AppContext::location(), FolderRoute(folder.id).uri().toString());
        QVERIFY(!user().editor().mode());
        QVERIFY(user().folders().selected());
        QCOMPARE(user().folders().selected()->id, folder.id);
        QVERIFY(m.index(work).data(DrawerModel::SelectedRole).toBool());
        QVERIFY(
            !m.index(m.indexOfKey("drawer:all-secrets")).data(DrawerModel::SelectedRole).toBool());

        click(m.indexOfKey("drawer:favorites"));
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/favorites"));
        // Favorites is not a folder, so going there must leave no folder selected.
        QVERIFY(!user().folders().selected());
        QVERIFY(m.index(m.indexOfKey("drawer:favorites")).data(DrawerModel::SelectedRole).toBool());
        QVERIFY(!m.index(rowTitled(m, QStringLiteral("Work")))
                     .data(DrawerModel::SelectedRole)
                     .toBool());
        // Back to "Work", since the jump to all secrets is checked for a deletion of the folder
        // being shown.
        click(rowTitled(m, QStringLiteral("Work")));
        QTRY_COMPARE(AppContext::location(), FolderRoute(folder.id).uri().toString());

        // A dismissed dialog does nothing; a confirmed one deletes.
        bool confirm = false;
        // One callback plays both answers by way of the confirm flag: no value means that the
        // dialog was dismissed, a result means that the folder was deleted. The lambda is a
        // coroutine and keeps its captures in the lambda object, so that object must live until
        // the deletion it awaits is over.
        content().setFolderDialogs(
            {{},
             [&](QWidget *, Summary f) -> QCoro::Task<std::optional<Result<Summary>>> {
                 if (!confirm)
                     co_return std::nullopt;
                 co_await user().deleteFolder(f);
                 co_return Result<Summary>::ofValue(f);
             },
             {}});
        trigger(rowTitled(m, QStringLiteral("Work")), QStringLiteral("deleteFolder"));
        // Nothing is supposed to happen, so there is no change to poll for. The short wait gives a
        // wrong navigation time to show itself before the location is checked.
        QTest::qWait(50);
        QCOMPARE(AppContext::location(), FolderRoute(folder.id).uri().toString());
        confirm = true;
        trigger(rowTitled(m, QStringLiteral("Work")), QStringLiteral("deleteFolder"));
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/all-secrets"));
        QTRY_COMPARE(toastText(), QStringLiteral("Folder deleted"));
        QCOMPARE(rowTitled(m, QStringLiteral("Work")), -1);
        QVERIFY(
            m.index(m.indexOfKey("drawer:all-secrets")).data(DrawerModel::SelectedRole).toBool());
    }

    // The scroll position survives a new drawer through the model's bucket.
    void scrollPositionIsKept() {
        auto small = std::make_unique<AppDrawer>(*_model, user());
        // Low enough that the rows do not fit, so the list has something to scroll.
        small->resize(small->width(), 200);
        small->show();
        QScrollBar *bar = small->content()->list()->verticalScrollBar();
        // More than 1, so that half of it is at least 1: with a maximum of 1 the half would be 0,
        // which a new drawer shows even if nothing was kept.
        QTRY_VERIFY(bar->maximum() > 1);
        // Half way: the new drawer's rows may still be settling, and a
        // position past its end would be clamped.
        bar->setValue(bar->maximum() / 2);
        const int position = bar->value();
        // The first drawer is destroyed before the second is made, so the position can only come
        // through the bucket and not from a living widget.
        small.reset();
        auto again = std::make_unique<AppDrawer>(*_model, user());
        again->resize(again->width(), 200);
        again->show();
        // Polled, because the position can be restored only once the new list has laid out enough
        // rows.
        QTRY_COMPARE(again->content()->list()->verticalScrollBar()->value(), position);
        QCOMPARE(_model->drawerPageBucket()->read(DrawerContent::scrollKey).toInt(), position);
    }

    // A drawer placed anywhere opens its folder dialogs on the window's
    // dialog layer: a folder made, looked at and deleted against the core.
    // Last but sign-out: the core's counts replace the ones tests set.
    void standardFolderDialogs() {
        // No folder dialogs are handed to this drawer, so it opens its standard ones. The shared
        // drawer still holds the callbacks of navigationSelectionAndDelete and cannot be used
        // here.
        AppDrawer drawer(*_model, user());
        drawer.resize(drawer.width(), 1400);
        drawer.show();
        DrawerContent &c = *drawer.content();
        DrawerModel &m = *c.model();

        triggerOn(c, m.indexOfKey("drawer:search"), QStringLiteral("newFolder"));
        QTRY_VERIFY(windowDialog(QStringLiteral("new-folder")));
        typeAndEnter(tvmtest::byKey<QWidget>(windowDialog(QStringLiteral("new-folder")),
                                             QStringLiteral("name-input")),
                     QStringLiteral("Drawn"));
        // The core really makes this folder, so it gets ten seconds instead of the usual five.
        QTRY_VERIFY_WITH_TIMEOUT(rowTitled(m, QStringLiteral("Drawn")) >= 0, 10000);
        QTRY_VERIFY(!windowDialog(QStringLiteral("new-folder")));
        const Summary drawn = *m.row(rowTitled(m, QStringLiteral("Drawn"))).folder;

        triggerOn(c, rowTitled(m, QStringLiteral("Drawn")), QStringLiteral("getInfo"));
        QTRY_VERIFY(windowDialog(QStringLiteral("folder-info")));
        QVERIFY(windowDialog(QStringLiteral("folder-info"))
                    ->findChild<QWidget *>(QStringLiteral("folder-info:name")));
        QTest::keyClick(windowDialog(QStringLiteral("folder-info")), Qt::Key_Escape);
        QTRY_VERIFY(!windowDialog(QStringLiteral("folder-info")));

        // The folder must be the one on show when it is deleted, or the move to all secrets below
        // would not be tested.
        AppContext::go(FolderRoute(drawn.id).uri().toString());
        QTRY_COMPARE(AppContext::location(), FolderRoute(drawn.id).uri().toString());
        triggerOn(c, rowTitled(m, QStringLiteral("Drawn")), QStringLiteral("deleteFolder"));
        QTRY_VERIFY(windowDialog(QStringLiteral("delete-folder")));
        DialogRoute *confirm = windowDialog(QStringLiteral("delete-folder"));
        // Deleting takes two steps in one dialog: the folder's name is typed first, and only then
        // does the form for the account's password appear.
        typeAndEnter(tvmtest::byKey<QWidget>(confirm, QStringLiteral("name-input")),
                     QStringLiteral("Drawn"));
        auto *dialog = confirm->findChild<ConfirmDelete *>();
        // The identity step and its form come into being one after the other, so both are polled
        // before the field inside is used.
        QTRY_VERIFY(dialog->identity() && dialog->identity()->passwordForm());
        typeAndEnter(dialog->identity()->passwordForm()->form()->cell()->passphraseField(),
                     password);
        // The longer limit covers both the password check and the deletion in the core.
        QTRY_VERIFY_WITH_TIMEOUT(!windowDialog(QStringLiteral("delete-folder")), 10000);
        QTRY_COMPARE(AppContext::location(), QStringLiteral("/all-secrets"));
        QTRY_COMPARE(toastText(), QStringLiteral("Folder deleted"));
        QCOMPARE(rowTitled(m, QStringLiteral("Drawn")), -1);
    }

    // In a right-to-left drawer a long Latin folder name keeps its own
    // direction: it reads from its first letter and is cut at its end, so
    // the ellipsis does not stand before the name as if its start were cut.
    void aLongNameIsCutAtItsOwnEnd() {
        const QString name =
            QStringLiteral("Family photos and a very long name for the summer trip to the coast");
        const QImage row = rightToLeftRowOf(name);
        QVERIFY(!row.isNull());
        // The leftmost inked columns: a capital's full height, not the dots
        // of an ellipsis.
        const QRgb background = row.pixel(0, 0);
        // With the name cut at its end, the leftmost ink is the stem of its "F" and the ellipsis
        // lies to the right; cut at its start, the dots would come first.
        const int left = leftmostInk(row);
        QVERIFY(left >= 0);
        // Starting from the opposite extremes lets the first inked pixel set both. There is at
        // least one, since left was found by the same test.
        int top = row.height(), bottom = -1;
        // Three columns are enough to take in a letter's stem past its soft edge. The bound keeps
        // them inside the picture.
        for (int x = left; x < std::min(row.width(), left + 3); ++x)
            for (int y = 0; y < row.height(); ++y)
                if (row.pixel(x, y) != background) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // The difference is one less than the height: ink from y 10 to 15 gives 5 and is 6 pixels
        // high, the least that passes. The message adds the one back.
        QVERIFY2(bottom - top >= 5, qPrintable(QStringLiteral("ink %1 px high").arg(bottom - top + 1)));
    }

    // In a right-to-left drawer a short Latin name sits beside its icon, at
    // the start of the row, not at its far end.
    void aLatinNameSitsBesideItsIcon() {
        const QString name = QStringLiteral("Home");
        const QImage row = rightToLeftRowOf(name);
        QVERIFY(!row.isNull());
        // The new folder is empty: no count at the row's end, so the
        // leftmost ink is the name's.
        const int left = leftmostInk(row);
        QVERIFY(left >= 0);
        // In a right-to-left row the icon is on the right, so a name beside it has all its ink in
        // the right half: in a row 300 wide it must start beyond x 150. A name at the far end
        // would start near 0.
        QVERIFY2(left > row.width() / 2,
                 qPrintable(QStringLiteral("name from x %1 in a row %2 wide").arg(left).arg(row.width())));
    }

    // Has to stay the last test, because user() and all that builds on it need a signed-in
    // account.
    void signOutSignsOut() {
        click(rows().indexOfKey("drawer:signout"));
        QTRY_VERIFY(!_model->user());
    }
};

// The macro supplies argc and argv. The application object comes before the test since widgets
// need one, and as locals go in reverse order it also outlives whatever the test still holds.
TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    DrawerTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace tst_drawer

#include "tst_drawer.moc"
