// The folder settings pages and a folder's event history, signed in to a
// real account of the core library in a temporary documents folder.

#include "Awaited.h"
#include "SettingsWindow.h"

#include "colors/Theme.h"
#include "colors/ThemeColors.h"
#include "controls/Messenger.h"
#include "ffi/api/types/FolderFlags.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/NameForm.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "forms/VerifyPassphraseForm.h"
#include "forms/dialogs/ConfirmDelete.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/SummaryExt.h"
#include "model/build/PackageData.h"
#include "model/preferences/AuthenticatorPreference.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AccountFoldersRoute.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/FolderRoute.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "root/TolvenMarrisca.h"
#include "secret_actions/SecretActions.h"
#include "settings/account/folders/AccountManageFolders.h"
#include "settings/account/folders/EditFolder.h"
#include "settings/account/folders/FolderEvents.h"
#include "settings/account/folders/FolderEventsModel.h"
#include "settings/account/folders/ManagedFolderList.h"
#include "settings/account/folders/RenameFolder.h"
#include "settings/dialogs/DetachedViewList.h"
#include "settings/dialogs/DetachedViewLoader.h"
#include "settings/dialogs/TimeTravelDialog.h"
#include "shell/DrawerContent.h"
#include "shell/DrawerModel.h"
#include "vault/lists/DocumentsList.h"
#include "vault/lists/DocumentsListItemDelegate.h"

#include "CreatedNote.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QCoro/QCoroFuture>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "TestEntries.h"

namespace tst_account_folders {

using tvmtest::finish;
using tvmtest::SettingsWindow;

namespace {

// Reads one role from the rows of a flat model, top to bottom, as strings. A row with no value for
// the role gives an empty string instead of being skipped, so the list stays as long as the model
// and can be compared row by row, as the history tests do with the expected "" of a folder's own
// event.
QStringList modelKeys(const QAbstractItemModel &model, int role) {
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys << model.index(row, 0).data(role).toString();
    return keys;
}

// The first column from the left that holds anything but the background; -1
// for an empty picture.
int leftmostInk(const QImage &picture) {
    // The top left pixel stands for the background, so a caller has to cut the picture in such a
    // way that this corner is bare. If ink lay there, the bare pixels would count as ink instead.
    const QRgb background = picture.pixel(0, 0);
    // Columns are the outer loop, so the search stops at the smallest x whatever the height of the
    // ink. A picture of a single colour runs through to -1, which the callers test before they
    // compare positions.
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != background)
                return x;
    return -1;
}

} // namespace

// Drives the folder pages with real clicks and key presses, then checks both what the window shows
// and what the account holds. The tests share one window and one account, so folders made by one
// are still there for the next; tests therefore use folder names of their own, or fetch a folder
// again by name. Q_OBJECT stands in a source file here, which is why the generated moc file has to
// be included at the end.
class AccountFoldersTest : public QObject {
    Q_OBJECT

private:
    // Owns the window and the signed-in model; made in initTestCase and dropped in
    // cleanupTestCase.
    std::unique_ptr<SettingsWindow> _app;
    // Borrowed from _app, so it must not be used once _app is reset.
    TolvenMarrisca *_window = nullptr;

    User &user() { return _app->user(); }
    void goTo(const QString &location) {
        // Asks for the location, then waits for one of two outcomes: the router is there, or the
        // discard dialog holds it back. A wait that fails leaves this helper alone; the calling
        // test runs on with the failure recorded.
        AppContext::go(location);
        // A rename a test left typed asks; it is thrown away here.
        QTRY_VERIFY(AppContext::location() == location ||
                    windowDialog(QStringLiteral("discard-changes")));
        if (DialogRoute *ask = windowDialog(QStringLiteral("discard-changes"))) {
            // Submitting means discard. The router has to finish with this question before another
            // request is made, hence the wait for isAsking() to turn false, after which the
            // location is asked for again.
            QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                              Qt::LeftButton);
            QTRY_VERIFY(!AppContext::router().isAsking());
            AppContext::go(location);
        }
        // The fixture's own goTo asks once more, waits until the location matches and lets pending
        // events run, so that a caller finds the page settled on either path.
        _app->goTo(location);
    }
    template <typename T> T *page() {
        // findChildren also returns pages that are hidden, such as one lying under the page opened
        // from it, so visibility decides. With several visible pages of the type the last one
        // found wins; with none the result is null, which lets callers poll this inside
        // QTRY_VERIFY.
        T *found = nullptr;
        for (T *candidate : _window->findChildren<T *>()) {
            if (candidate->isVisible())
                found = candidate;
        }
        return found;
    }
    QString toastText() { return _app->toastText(); }
    // The text of the shown title named so, empty when none is shown.
    QString shownTitle(const QString &key) {
        // The name may be on the label itself or on the widget directly around it, so both are
        // compared. A hidden title of another page is passed over even if it has the same name.
        for (ElidedLabel *label : _window->findChildren<ElidedLabel *>())
            if (label->isVisible() &&
                (label->objectName() == key || label->parentWidget()->objectName() == key))
                return label->text();
        return {};
    }
    DialogRoute *windowDialog(const QString &name) {
        // Finds the dialog by object name whether or not it is visible. Waiting for a null result
        // therefore waits until the dialog has left the window's object tree, which is more than
        // being hidden.
        return _window->findChild<DialogRoute *>(name);
    }
    // Types at the cursor without clearing the field first, so it suits fields that are still
    // empty. To replace a text the tests use tvmtest::retype. Enter then submits the form or moves
    // a dialog to its next stage.
    static void typeAndEnter(QWidget *field, const QString &text) {
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Gives back the folder that already has exactly this name, or creates it. This lets the rows
    // of a data-driven test run on the same folder, but it also means the folder may carry events
    // and secrets from an earlier row.
    Summary folderNamed(const QString &name) {
        for (const Summary &folder : user().folders().list())
            if (folder.name == name)
                return folder;
        return finish(user().createFolder(name));
    }
    Summary authenticatorFolder() {
        if (std::optional<Summary> folder = user().folders().authenticator())
            return *folder;
        // The folder is enabled on the account directly, past the user's own folder list. That
        // list is loaded again below, otherwise folders().authenticator() would go on finding
        // nothing and the next call would try to enable it twice.
        const Summary made = finish(tvmtest::awaited(
            user().account().enableAuthenticatorFolder(QStringLiteral("Authenticator"))));
        finish(user().loadFolders());
        return made;
    }
    // Turns the kind named in a test's data row into a folder. The default and archive folders
    // have to exist already, the archive being dereferenced without a check; the authenticator
    // folder is made on demand, and a kind not named here falls through to a folder called
    // "Plain".
    Summary folderOfKind(const QString &kind) {
        if (kind == QLatin1String("default"))
            return user().folders().findDefaultSummary();
        if (kind == QLatin1String("archive"))
            return *user().folders().archive();
        if (kind == QLatin1String("authenticator"))
            return authenticatorFolder();
        return folderNamed(QStringLiteral("Plain"));
    }
    EditFolder *openFolderPage(const Summary &folder) {
        goTo(AccountFoldersRoute(folder.id).uri().toString());
        EditFolder *edit = nullptr;
        // QTRY_VERIFY returns without a value when it fails, which does not compile in a function
        // that returns a pointer. The lambda takes that return instead, so after a timeout the
        // caller gets null.
        [&] { QTRY_VERIFY((edit = page<EditFolder>())); }();
        return edit;
    }
    // Walks the open delete dialog through its two stages: the folder's current name with Enter,
    // then the account password with Enter. The caller opens the dialog; this waits for it to
    // appear and returns when it is gone.
    void confirmDelete(const QString &name) {
        QTRY_VERIFY(windowDialog(QStringLiteral("delete-folder")));
        DialogRoute *confirm = windowDialog(QStringLiteral("delete-folder"));
        typeAndEnter(tvmtest::byKey<QWidget>(confirm, QStringLiteral("name-input")), name);
        auto *dialog = confirm->findChild<ConfirmDelete *>();
        // The password form comes into being after the name is accepted, so both pointers are
        // polled before the field is reached. A wrong name would show up as a timeout here.
        QTRY_VERIFY(dialog->identity() && dialog->identity()->passwordForm());
        typeAndEnter(dialog->identity()->passwordForm()->form()->cell()->passphraseField(),
                     SettingsWindow::password);
        QTRY_VERIFY_WITH_TIMEOUT(!windowDialog(QStringLiteral("delete-folder")), 10000);
    }

private slots:
    void initTestCase() {
        // Runs once, before the first test. Signing up and opening the window is done a single
        // time, which is why the tests have to cope with folders left by the ones before them.
        _app = std::make_unique<SettingsWindow>();
        _window = _app->window;
    }
    // Dropped here so that the fixture's sign-out, which its destructor performs, still happens
    // within the test run and not when the test object itself is destroyed.
    void cleanupTestCase() { _app.reset(); }
    // Qt Test calls this before each test function and each data row. Without it a toast such as
    // "Folder deleted" left by the previous row would satisfy the next row's check at once.
    void init() { SettingsWindow::clearMessages(); }

    // Every folder but the archive, each row keyed by its name; a tap opens
    // the folder's page, and a new folder shows up at once.
    void folderListHidesOnlyTheArchive() {
        // Made before the page opens, so that the authenticator folder has to be among the rows
        // checked below.
        authenticatorFolder();
        goTo(AccountFoldersRoute().uri().toString());
        AccountManageFolders *list = nullptr;
        QTRY_VERIFY((list = page<AccountManageFolders>()));
        const QStringList keys =
            modelKeys(*list->list()->folderModel(), ManagedFolderListModel::KeyRole);
        // Built from the user's folder list in its own order, so the comparison covers the order
        // of the rows as well as their presence.
        QStringList expected;
        for (const Summary &folder : user().folders().list()) {
            if (!SummaryExt::isArchive(folder))
                expected << QStringLiteral("folders:") + folder.name;
        }
        QCOMPARE(keys, expected);
        QVERIFY(!keys.contains(QStringLiteral("folders:") + user().folders().archive()->name));
        QVERIFY(
            keys.contains(QStringLiteral("folders:") + user().folders().findDefaultSummary().name));
        QVERIFY(keys.contains(QStringLiteral("folders:") + user().folders().authenticator()->name));
        // The contacts folder is optional in the account, so its row is asked for just when the
        // folder exists.
        if (std::optional<Summary> contacts = user().folders().contact())
            QVERIFY(keys.contains(QStringLiteral("folders:") + contacts->name));

        // Created while the list is on screen and with no navigation in between, so the row can
        // appear only if the model follows the user's folders.
        const Summary added = folderNamed(QStringLiteral("Listed later"));
        QTRY_VERIFY(list->list()->folderModel()->rowOfKey(QStringLiteral("folders:Listed later")) >=
                    0);
        const int row =
            list->list()->folderModel()->rowOfKey(QStringLiteral("folders:Listed later"));
        // visualRect gives viewport coordinates and item views take their mouse events on the
        // viewport, hence the click goes there and not to the list itself.
        const QRect rect = list->list()->visualRect(list->list()->folderModel()->index(row));
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_COMPARE(AppContext::location(), AccountFoldersRoute(added.id).uri().toString());
    }

    // From the keyboard: the list is one Tab stop that arrives on the first
    // row and rings it, Down moves to the next row, and Enter opens that
    // row's folder.
    void folderRowsOpenFromTheKeyboard() {
        folderNamed(QStringLiteral("Second row"));
        goTo(AccountFoldersRoute().uri().toString());
        AccountManageFolders *manage = nullptr;
        QTRY_VERIFY((manage = page<AccountManageFolders>()));
        ManagedFolderList *list = manage->list();
        QTRY_VERIFY(list->folderModel()->rowCount() >= 2);
        // Back from the page's first button to the rows, as a person tabs.
        QWidget *create = tvmtest::byKey<QWidget>(manage, QStringLiteral("folder:import"));
        // Focus starts on the import button and goes backwards with the Tab reason, so the list
        // receives focus as it would from the keyboard.
        create->setFocus(Qt::TabFocusReason);
        // Each press goes to whichever widget has the focus at that moment. The limit of six keeps
        // the loop from running on if the list cannot be reached; the comparison after it then
        // fails.
        for (int presses = 0; presses < 6 && QApplication::focusWidget() != list; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentIndex().row(), 0);
        // The row the keyboard stands on is drawn ringed.
        const QImage onFirst = list->viewport()->grab().toImage();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(list->viewport()->grab().toImage() != onFirst);
        // Second half of the ring check: the current row stays 1 while the focus leaves and comes
        // back, so the difference between the two pictures comes from the focus alone. It also
        // shows that returning does not jump to the first row.
        list->clearFocus();
        const QImage unfocused = list->viewport()->grab().toImage();
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(list->viewport()->grab().toImage() != unfocused);
        // Read before Enter is pressed, as that navigates away from the list; the expected
        // location is built from this summary's id.
        const Summary second = list->folderModel()->folderAt(1);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(AppContext::location(), AccountFoldersRoute(second.id).uri().toString());
    }

    // In a right-to-left window a folder's name sits beside its icon, at
    // the row's right, not at its far end beside the chevron.
    void aRightToLeftNameSitsBesideItsIcon() {
        goTo(AccountFoldersRoute().uri().toString());
        AccountManageFolders *manage = nullptr;
        QTRY_VERIFY((manage = page<AccountManageFolders>()));
        ManagedFolderList *list = manage->list();
        QTRY_VERIFY(list->folderModel()->rowCount() >= 1);
        // As an Arabic window is: the whole application right to left.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // The direction is set for the whole application, so it has to be put back even when a
        // check below returns early. Left reversed, it would mirror the window for the tests that
        // follow.
        const auto restore =
            qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        // A focus ring round the row would count as ink and spoil the measurement.
        list->clearFocus();
        const QRect rect = list->visualRect(list->folderModel()->index(0));
        // Three pixels are cut from the top and bottom of the row, so that what is drawn along
        // those edges does not count as part of the name.
        const QImage row = list->viewport()->grab(rect.adjusted(0, 3, 0, -3)).toImage();
        // Between the icon and the chevron: each 24 wide, 16 in from the
        // row's edge and 16 from the name.
        const int side = 16 + 24 + 16;
        // Both sides lose the same 56 pixels, so the cut is right whichever side the icon is on. A
        // row 400 wide leaves a space 288 wide, and the name has to begin beyond x 144 in it. The
        // sums mix widget and image pixels, so they need a device pixel ratio of 1.
        const QImage name = row.copy(side, 0, row.width() - 2 * side, row.height());
        const int left = leftmostInk(name);
        QVERIFY(left >= 0);
        // A name drawn at the far end would begin near x 0. The check needs a name shorter than
        // half the space, since a longer one would begin in the left half even when placed
        // correctly.
        QVERIFY2(left > name.width() / 2,
                 qPrintable(QStringLiteral("name from x %1 in a space %2 wide")
                                .arg(left)
                                .arg(name.width())));
    }

    // In a right-to-left window an event's name and time stand beside its
    // icon, at the row's right, not at its far end beside the actions.
    void aRightToLeftEventSitsBesideItsIcon() {
        const Summary folder = folderNamed(QStringLiteral("Events read right to left"));
        goTo(AccountFoldersRoute(folder.id, AccountFoldersRoute::eventsPage).uri().toString());
        FolderEvents *events = nullptr;
        QTRY_VERIFY((events = page<FolderEvents>()));
        // The history is loaded after the page appears, so the row is waited for separately and
        // with a longer limit than the page.
        QTRY_VERIFY_WITH_TIMEOUT(events->model()->rowCount() >= 1, 10000);
        // As an Arabic window is: the whole application right to left.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const auto restore =
            qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        FolderEventsList *list = events->list();
        list->clearFocus();
        const QRect rect = list->visualRect(events->model()->index(0));
        const QImage row = list->viewport()->grab(rect.adjusted(0, 3, 0, -3)).toImage();
        // Between the actions button (40 wide, 16 in from the row's edge and
        // 16 from the text) and the icon (24 wide, 16 in and 8 from the text).
        const int actionsSide = 16 + 40 + 16;
        // Unlike in the folder list the two sides differ, so their order matters: right to left,
        // the actions button is on the left. A row 400 wide is cut from x 72 with 280 pixels left
        // after taking off 72 and 48, and the text has to begin beyond x 140.
        const int iconSide = 16 + 24 + 8;
        const QImage text = row.copy(actionsSide, 0, row.width() - actionsSide - iconSide,
                                     row.height());
        const int left = leftmostInk(text);
        QVERIFY(left >= 0);
        QVERIFY2(left > text.width() / 2,
                 qPrintable(QStringLiteral("text from x %1 in a space %2 wide")
                                .arg(left)
                                .arg(text.width())));
    }

    // "renames" tells whether the page has a rename block, "notice" whether a notice stands where
    // the delete button would be. The archive is the one kind here that has neither a rename block
    // nor a delete button; the default folder can be renamed but not deleted.
    void folderPageBlocksFollowTheKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("renames");
        QTest::addColumn<bool>("notice");
        QTest::newRow("default") << "default" << true << true;
        QTest::newRow("archive") << "archive" << false << true;
        QTest::newRow("authenticator") << "authenticator" << true << false;
        QTest::newRow("plain") << "plain" << true << false;
    }
    void folderPageBlocksFollowTheKind() {
        QFETCH(QString, kind);
        QFETCH(bool, renames);
        QFETCH(bool, notice);
        // The helper gives null when the page did not come up in time, so the pointer is checked
        // before the blocks are read from it.
        EditFolder *edit = openFolderPage(folderOfKind(kind));
        QVERIFY(edit);
        QCOMPARE(edit->renameBlock() != nullptr, renames);
        QCOMPARE(tvmtest::shown(edit, QStringLiteral("folder:delete-notice")) != nullptr, notice);
        // The notice and the delete button exclude each other: exactly one of them shows, whatever
        // the kind. The events and info entries below are expected for all four kinds.
        QCOMPARE(tvmtest::shown(edit, QStringLiteral("folder:delete")) != nullptr, !notice);
        QVERIFY(tvmtest::shown(edit, QStringLiteral("folder:events")));
        QVERIFY(tvmtest::shown(edit, QStringLiteral("folder:info")));
    }

    void routeWithoutFolderShowsTheEmptyPage() {
        // A freshly made id matches no folder. The location itself is still reached, as goTo waits
        // for it; it is the page that falls back to its empty form.
        goTo(AccountFoldersRoute(QUuid::createUuid()).uri().toString());
        QTRY_VERIFY(tvmtest::shown(_window, QStringLiteral("settings-page:empty")));
    }

    // Update is on only for a new name no other folder has, ignoring case.
    void renameAvailability_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("current name") << "Renamable" << false;
        QTest::newRow("current name, other case") << "RENAMABLE" << true;
        QTest::newRow("other folder, other case") << "OTHER NAME" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("new name") << "Renamed" << true;
    }
    void renameAvailability() {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        // Has to exist before the typing, as it is the name that the "OTHER NAME" row collides
        // with. Nothing is submitted in this test, so the rows share both folders; text left in
        // the field by one row is thrown away by the next goTo.
        folderNamed(QStringLiteral("Other name"));
        EditFolder *edit = openFolderPage(folderNamed(QStringLiteral("Renamable")));
        auto *field = tvmtest::byKey<QLineEdit>(edit, QStringLiteral("name-input"));
        tvmtest::retype(field, typed);
        auto *update = tvmtest::byKey<QPushButton>(edit, QStringLiteral("folder:rename"));
        QTRY_COMPARE(update->isEnabled(), enabled);
        // The button and the block's own answer have to agree, since Enter in the field submits
        // without going through the button.
        QCOMPARE(edit->renameBlock()->canUpdate(), enabled);
    }

    void renameChangesTheFolderOnce() {
        const Summary before = folderNamed(QStringLiteral("Before"));
        // Visits the folder's own list first, to see the old name in its title. The same title is
        // read again at the end, which shows that the new name reaches it as well.
        goTo(FolderRoute(before.id).uri().toString());
        QTRY_COMPARE(shownTitle(QStringLiteral("list:title")), QStringLiteral("Before"));
        EditFolder *edit = openFolderPage(before);
        QTRY_COMPARE(shownTitle(QStringLiteral("page:title")), QStringLiteral("Before"));
        tvmtest::retype(tvmtest::byKey<QLineEdit>(edit, QStringLiteral("name-input")),
                        QStringLiteral("After"));
        auto *update = tvmtest::byKey<QPushButton>(edit, QStringLiteral("folder:rename"));
        QTRY_VERIFY(update->isEnabled());
        // Set up before the click, so that a rename which finishes quickly is still counted. The
        // count of exactly one also catches a rename that is sent twice.
        QSignalSpy settled(edit->renameBlock(), &RenameFolder::settled);
        QTest::mouseClick(update, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 10000);
        // Read without waiting, so the toast has to be up by the time settled is emitted.
        QCOMPARE(toastText(), QStringLiteral("Folder name changed"));
        QCOMPARE(edit->renameBlock()->folder().name, QStringLiteral("After"));
        QVERIFY(!update->isEnabled());
        // The id is matched along with the name: the rename must keep the folder's identity and
        // not replace it by a new folder.
        bool renamed = false;
        for (const Summary &folder : user().folders().list())
            renamed |= folder.id == before.id && folder.name == QLatin1String("After");
        QVERIFY(renamed);
        // The page's title and the folder's list say the new name.
        QTRY_COMPARE(shownTitle(QStringLiteral("page:title")), QStringLiteral("After"));
        goTo(FolderRoute(before.id).uri().toString());
        QTRY_COMPARE(shownTitle(QStringLiteral("list:title")), QStringLiteral("After"));
    }

    // A typed rename is not lost unasked, whichever way the person leaves:
    // Escape, the back arrow, a drawer entry or another route ask. "Keep
    // editing" (Enter on it, where the focus is) returns to the field with
    // the typing; "Discard" takes the road, and Escape's road is the name
    // put back, the page staying, and a new rename asking again.
    void aTypedRenameAsksBeforeItIsLost_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("escape") << "escape";
        QTest::newRow("back arrow") << "back arrow";
        QTest::newRow("drawer") << "drawer";
        QTest::newRow("route") << "route";
    }
    void aTypedRenameAsksBeforeItIsLost() {
        QFETCH(QString, road);
        const Summary folder = folderNamed(QStringLiteral("Kept name"));
        // Starts each road from the folder list. A rename left typed by an earlier row is answered
        // and discarded on this step, before the page under test is opened.
        goTo(AccountFoldersRoute().uri().toString());
        const QString at = AccountFoldersRoute(folder.id).uri().toString();
        EditFolder *edit = openFolderPage(folder);
        auto *name = tvmtest::byKey<QLineEdit>(edit, QStringLiteral("name-input"));
        name->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(name->hasFocus());
        // Focus given with the Tab reason selects the whole text of a QLineEdit, and typing would
        // replace it. End drops the selection and puts the cursor last, so the field reads "Kept
        // name typed".
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral(" typed"));
        // One way of leaving, taken afresh at each call; the test calls it once to keep editing
        // and once to discard, and a third time for Escape. A failed QVERIFY in here returns from
        // the lambda alone, though the failure is still recorded.
        const auto takeRoad = [&] {
            if (road == QStringLiteral("escape")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else if (road == QStringLiteral("back arrow")) {
                QVERIFY(tvmtest::pressBackArrow(_window));
            } else if (road == QStringLiteral("drawer")) {
                auto *drawer = tvmtest::shown<DrawerContent>(_window, {});
                QVERIFY(drawer);
                // Makes the entry current and then presses Enter on the list, so the drawer is
                // used as from the keyboard and no click position has to be worked out.
                drawer->list()->setCurrentIndex(drawer->model()->index(
                    drawer->model()->indexOfKey(QStringLiteral("drawer:all-secrets"))));
                drawer->list()->setFocus(Qt::TabFocusReason);
                QTest::keyClick(drawer->list(), Qt::Key_Return);
            } else {
                AppContext::go(QStringLiteral("/settings"));
            }
        };

        takeRoad();
        DialogRoute *ask = nullptr;
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        auto *keep = tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-cancel"));
        // Waits until the dialog has put the focus on the button that loses nothing, so that an
        // Enter pressed without reading keeps the typing.
        QTRY_COMPARE(QApplication::focusWidget(), keep);
        QTest::keyClick(keep, Qt::Key_Return);
        // The dialog going away and the router being done with its question are two separate
        // conditions. Taking the next road while the router still asks could have the new request
        // judged by the old question.
        QTRY_VERIFY(!windowDialog(QStringLiteral("discard-changes")));
        QTRY_VERIFY(!AppContext::router().isAsking());
        QCOMPARE(AppContext::location(), at);
        QCOMPARE(name->text(), QStringLiteral("Kept name typed"));
        QTRY_COMPARE(QApplication::focusWidget(), name);

        // Same road, other answer. The focus is moved to the discard button by hand, as the dialog
        // starts on the other one.
        takeRoad();
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        auto *discard = tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit"));
        discard->setFocus(Qt::TabFocusReason);
        QTest::keyClick(discard, Qt::Key_Return);
        QTRY_VERIFY(!windowDialog(QStringLiteral("discard-changes")));
        QTRY_VERIFY(!AppContext::router().isAsking());
        // Escape leads nowhere, so what is checked is that the location stays and the stored name
        // is back in the field. The other roads have a destination, and for them leaving the page
        // is the proof.
        if (road == QStringLiteral("escape")) {
            QCOMPARE(AppContext::location(), at);
            QTRY_COMPARE(name->text(), QStringLiteral("Kept name"));
            QCOMPARE(edit->renameBlock()->folder().name, QStringLiteral("Kept name"));
            // Typed again, the rename asks again.
            QTRY_COMPARE(QApplication::focusWidget(), name);
            // Any change will do here: one character makes the name differ from the stored one,
            // which shows that the guard was not used up by the first discard.
            QTest::keyClicks(name, QStringLiteral("!"));
            takeRoad();
            QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
            QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                              Qt::LeftButton);
            QTRY_VERIFY(!windowDialog(QStringLiteral("discard-changes")));
            QTRY_COMPARE(name->text(), QStringLiteral("Kept name"));
        } else {
            QTRY_VERIFY(AppContext::location() != at);
        }
        QVERIFY(!windowDialog(QStringLiteral("discard-changes")));
        // Nothing was renamed.
        bool kept = false;
        // Reads the account's list and not the page, so a rename stored in passing would be found
        // even if the field looked right.
        for (const Summary &known : user().folders().list())
            kept |= known.id == folder.id && known.name == QLatin1String("Kept name");
        QVERIFY(kept);
    }

    // A rename thrown away on the way to the folder's events is not there on
    // the way back; a new one asks again.
    void aDiscardedRenameIsGoneOnTheWayBack() {
        const Summary folder = folderNamed(QStringLiteral("Events road"));
        EditFolder *edit = openFolderPage(folder);
        const QString at = AccountFoldersRoute(folder.id).uri().toString();
        auto *name = tvmtest::byKey<QLineEdit>(edit, QStringLiteral("name-input"));
        tvmtest::retype(name, QStringLiteral("Thrown away"));
        auto *events = tvmtest::byKey<QPushButton>(edit, QStringLiteral("folder:events"));
        events->setFocus(Qt::TabFocusReason);
        // Space presses the focused button, so the guard is met from the keyboard on a link inside
        // the page itself.
        QTest::keyClick(events, Qt::Key_Space);
        DialogRoute *ask = nullptr;
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_VERIFY(AppContext::location() != at);
        QTRY_VERIFY(page<FolderEvents>());
        QWidget *bar = tvmtest::shown<QWidget>(_window, QStringLiteral("app-bar:back"));
        QVERIFY(bar);
        auto *back = tvmtest::byKey<QWidget>(bar, QStringLiteral("back"));
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Return);
        QTRY_COMPARE(AppContext::location(), at);
        // The same page object has to come back, not a new one. The test also relies on it, since
        // name still points into that page and is read and typed into below.
        QCOMPARE(page<EditFolder>(), edit);
        QCOMPARE(name->text(), QStringLiteral("Events road"));
        name->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(name, QStringLiteral("!"));
        // Looked up again because the app bar may have been built anew when the page changed; the
        // pointer taken on the events page is not relied on.
        back = tvmtest::byKey<QWidget>(
            tvmtest::shown<QWidget>(_window, QStringLiteral("app-bar:back")),
            QStringLiteral("back"));
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Return);
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_VERIFY(AppContext::location() != at);
    }

    // Renamed on its page, a folder is deleted by the name it has now, typed
    // into the confirmation, all from the keyboard.
    void aRenamedFolderIsDeletedByItsNewName() {
        const Summary folder = folderNamed(QStringLiteral("Old name"));
        EditFolder *edit = openFolderPage(folder);
        auto *name = tvmtest::byKey<QLineEdit>(edit, QStringLiteral("name-input"));
        QSignalSpy settled(edit->renameBlock(), &RenameFolder::settled);
        // The summary in folder is a copy from before the rename, so it keeps the old name while
        // its id stays valid. That is why the new name is passed to confirmDelete as a literal and
        // the id is used for the last check.
        tvmtest::retype(name, QStringLiteral("New name"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 10000);
        QCOMPARE(edit->renameBlock()->folder().name, QStringLiteral("New name"));
        auto *remove = tvmtest::byKey<QPushButton>(edit, QStringLiteral("folder:delete"));
        remove->setFocus(Qt::TabFocusReason);
        QTest::keyClick(remove, Qt::Key_Space);
        confirmDelete(QStringLiteral("New name"));
        QTRY_COMPARE(toastText(), QStringLiteral("Folder deleted"));
        // Compared by id, since a search for the old name would find nothing even if the renamed
        // folder had stayed.
        for (const Summary &left : user().folders().list())
            QVERIFY(left.id != folder.id);
    }

    // A rename the core library refused (the folder went away behind the
    // page, as another window of the account can do) says so and stays an
    // edit: the typed name is kept, and leaving still asks.
    void aRefusedRenameIsStillAnEdit() {
        const Summary folder = folderNamed(QStringLiteral("Gone behind"));
        EditFolder *edit = openFolderPage(folder);
        const QString at = AccountFoldersRoute(folder.id).uri().toString();
        auto *name = tvmtest::byKey<QLineEdit>(edit, QStringLiteral("name-input"));
        tvmtest::retype(name, QStringLiteral("Never stored"));
        // Deleted on the account directly, past the user object, and after the name was typed: the
        // page still offers a rename for a folder that no longer exists.
        finish(tvmtest::awaited(user().account().deleteFolder(folder)));
        QSignalSpy settled(edit->renameBlock(), &RenameFolder::settled);
        QTest::keyClick(name, Qt::Key_Return);
        // settled is emitted after a refusal too, so it marks the end of the attempt and not its
        // success. The banner and the unchanged folder name below show the outcome.
        QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 10000);
        QTRY_VERIFY(!SettingsWindow::bannerText().isEmpty());
        QCOMPARE(name->text(), QStringLiteral("Never stored"));
        QCOMPARE(edit->renameBlock()->folder().name, QStringLiteral("Gone behind"));
        // Had the refused rename been taken for a stored one, the field would count as unchanged
        // and the arrow would leave without a question.
        QVERIFY(tvmtest::pressBackArrow(_window));
        DialogRoute *ask = nullptr;
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        QCOMPARE(AppContext::location(), at);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_VERIFY(AppContext::location() != at);
        SettingsWindow::clearMessages();
        // Brings the user's folder list in line with the deletion made behind it. Otherwise later
        // tests that walk the list would still meet a folder that the account no longer has.
        finish(user().loadFolders());
    }

    // A long name or a short window: the stages scroll between the title and
    // the buttons, which stay wholly in view, and whatever holds the focus,
    // field or button, shows whole.
    void deleteDialogFitsAShortWindow_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("many words in a short window")
            << QStringLiteral("Receipts and invoices of the whole household ").repeated(3).trimmed()
            << QSize(767, 340);
        QTest::newRow("one word longer than a line")
            << QStringLiteral("ReceiptsAndInvoices").repeated(6) << QSize(767, 600);
    }
    void deleteDialogFitsAShortWindow() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const Summary folder = folderNamed(name);
        const QSize before = _window->size();
        // The window is shared by all the tests, so its size is put back on early returns too. The
        // size is declared before the guard and therefore outlives it.
        const auto restore = qScopeGuard([&] { _window->resize(before); });
        _window->resize(size);
        EditFolder *edit = openFolderPage(folder);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(edit, QStringLiteral("folder:delete")),
                          Qt::LeftButton);
        QTRY_VERIFY(windowDialog(QStringLiteral("delete-folder")));
        DialogRoute *route = windowDialog(QStringLiteral("delete-folder"));
        // Asked at both stages, as the content between title and buttons changes when the password
        // form takes over. The buttons are looked up at each call.
        const auto buttonsInView = [route] {
            return tvmtest::whollyInView(tvmtest::byKey<QWidget>(route, QStringLiteral("dialog-cancel"))) &&
                   tvmtest::whollyInView(tvmtest::byKey<QWidget>(route, QStringLiteral("dialog-submit")));
        };
        auto *field = tvmtest::byKey<QLineEdit>(route, QStringLiteral("name-input"));
        QTRY_VERIFY(field->hasFocus());
        QTRY_VERIFY(tvmtest::whollyInView(field));
        QVERIFY(buttonsInView());
        // Round the Tab chain: every stop shows whole when it has the focus.
        for (int presses = 0; presses < 4; ++presses) {
            // The key goes to whatever has the focus, so the walk follows the dialog's real Tab
            // order. The wait allows the scrolling that brings a stop into view to finish.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY2(tvmtest::whollyInView(QApplication::focusWidget()),
                         qPrintable(QApplication::focusWidget()->objectName()));
        }
        // After the walk the focus can be anywhere; going back to the name field checks the
        // scrolling in this direction too, before the name is typed.
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tvmtest::whollyInView(field));

        typeAndEnter(field, name);
        auto *dialog = route->findChild<ConfirmDelete *>();
        QTRY_VERIFY(dialog->identity() && dialog->identity()->passwordForm());
        QLineEdit *password = dialog->identity()->passwordForm()->form()->cell()->passphraseField();
        QTRY_VERIFY(password->hasFocus());
        QTRY_VERIFY(tvmtest::whollyInView(password));
        QVERIFY(buttonsInView());
        // Cancelled at the password stage, so the folder is not deleted. The test is about the
        // layout and needs no deletion.
        tvmtest::byKey<QPushButton>(route, QStringLiteral("dialog-cancel"))->click();
        QTRY_VERIFY(!windowDialog(QStringLiteral("delete-folder")));
    }

    // A wrong password says so inside the dialog, not on the page behind
    // it; the dialog stays at the password, with the field ready for the
    // next try, which goes on to the deletion.
    void aWrongPasswordShowsInTheDeleteDialog() {
        const Summary folder = folderNamed(QStringLiteral("Kept after a wrong password"));
        EditFolder *edit = openFolderPage(folder);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(edit, QStringLiteral("folder:delete")),
                          Qt::LeftButton);
        QTRY_VERIFY(windowDialog(QStringLiteral("delete-folder")));
        DialogRoute *route = windowDialog(QStringLiteral("delete-folder"));
        typeAndEnter(tvmtest::byKey<QWidget>(route, QStringLiteral("name-input")), folder.name);
        auto *dialog = route->findChild<ConfirmDelete *>();
        QTRY_VERIFY(dialog->identity() && dialog->identity()->passwordForm());
        QLineEdit *password = dialog->identity()->passwordForm()->form()->cell()->passphraseField();
        password->setFocus();
        // Typed and submitted by the button, where the second try uses Enter, so both ways of
        // submitting the password are covered.
        QTest::keyClicks(password, QStringLiteral("not the password"));
        tvmtest::byKey<QPushButton>(route, QStringLiteral("dialog-submit"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(tvmtest::shown(dialog, QStringLiteral("dialog-banner")), 10000);
        QCOMPARE(tvmtest::byKey<QLabel>(dialog, QStringLiteral("dialog-banner:text"))->text(),
                 QStringLiteral("Password is not correct"));
        // Two places are checked for a stray message: the messenger of the main navigator behind
        // the dialog, and the one that the dialog itself resolves to. The error belongs to the
        // dialog's own banner alone.
        QCOMPARE(SettingsWindow::bannerText(), QString());
        QCOMPARE(Messenger::of(dialog)->banner(), nullptr);
        QCOMPARE(dialog->stage(), ConfirmDelete::Stage::identity);
        QVERIFY(windowDialog(QStringLiteral("delete-folder")));
        // Ready to retype: the field has the focus and typing replaces it.
        QTRY_VERIFY(password->hasFocus());
        // The field is not cleared first. That the text then equals the password exactly shows
        // that the rejected text was selected and got replaced; otherwise the two would stand
        // joined together.
        QTest::keyClicks(password, SettingsWindow::password);
        QCOMPARE(password->text(), SettingsWindow::password);
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!windowDialog(QStringLiteral("delete-folder")), 10000);
        for (const Summary &left : user().folders().list())
            QVERIFY(left.id != folder.id);
    }

    // Deleting the authenticator folder turns the authenticator off;
    // another folder leaves the preference alone.
    void deleteFolderTurnsAuthenticatorOffOnlyForItsFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("plain") << "plain" << true;
        QTest::newRow("authenticator") << "authenticator" << false;
    }
    void deleteFolderTurnsAuthenticatorOffOnlyForItsFolder() {
        QFETCH(QString, kind);
        QFETCH(bool, enabledAfter);
        AuthenticatorPreference &preference = user().preferences().security().authenticator();
        // Switched on for both rows, so that the two outcomes start from the same state and "off"
        // afterwards has to come from the deletion.
        finish(preference.setEnabled(user().address(), true));
        const Summary folder = folderOfKind(kind);
        EditFolder *edit = openFolderPage(folder);
        QSignalSpy settled(edit, &EditFolder::deleteSettled);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(edit, QStringLiteral("folder:delete")),
                          Qt::LeftButton);
        confirmDelete(folder.name);
        // Once the folder is gone its page has nothing to show, so the window is expected back at
        // the folder list. The limit is longer because the deletion itself may still be under way.
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::location(), AccountFoldersRoute().uri().toString(),
                                  10000);
        QTRY_COMPARE(toastText(), QStringLiteral("Folder deleted"));
        QCOMPARE(preference.enabled(), enabledAfter);
        for (const Summary &left : user().folders().list())
            QVERIFY(left.id != folder.id);
    }

    // Every row of a secret names it, a deleted one too (from the history's
    // own record of it), and a renamed one by its name at that event; the
    // folder's own rows name none.
    void historyRowsNameTheirSecret() {
        const Summary folder = folderNamed(QStringLiteral("Named"));
        // Two secrets, so that the history holds both cases: one that still exists under a new
        // label, and one that can no longer be looked up in the folder.
        const std::optional<QUuid> kept =
            tvmtest::createdNote(user(), folder, QStringLiteral("Kept"), QStringLiteral("one"));
        const std::optional<QUuid> gone =
            tvmtest::createdNote(user(), folder, QStringLiteral("Gone"), QStringLiteral("two"));
        QVERIFY(kept && gone);
        const SecretData data =
            finish(tvmtest::awaited(user().account().readSecret(folder, *kept)));
        // A copy, so that data keeps the label from before while the request carries the new one.
        // This gives the create event and the update event different names to show.
        SecretMeta renamed = data.meta;
        renamed.label = QStringLiteral("Kept again");
        UpdateSecretRequest request{&user(), AppContext::location(),
                                    folder,  data,
                                    renamed, Secret(Secret_Note{QStringLiteral("three"), {}}),
                                    folder};
        QVERIFY(finish(updateSecret(std::move(request))));
        // Set by the listener below through a reference, and declared before the subscription so
        // that it outlives it. Deleting reports progress as a stream of events, and Done marks the
        // end; an error is not passed on but leaves the flag false, so the wait times out.
        bool deleted = false;
        const Subscription deleting = user()
                                          .account()
                                          .deleteSecret(folder, *gone)
                                          .listen(
                                              [&deleted](const FileProgressEvent &event) {
                                                  deleted =
                                                      deleted || event.is<FileProgressEvent_Done>();
                                              },
                                              [](std::exception_ptr) {});
        QTRY_VERIFY_WITH_TIMEOUT(deleted, 10000);

        goTo(AccountFoldersRoute(folder.id, AccountFoldersRoute::eventsPage).uri().toString());
        FolderEvents *events = nullptr;
        QTRY_VERIFY((events = page<FolderEvents>()));
        // Five events: the folder, two created secrets, one update and one deletion. The page
        // starts with the newest, so both lists below read backwards in time.
        QTRY_COMPARE_WITH_TIMEOUT(events->model()->rowCount(), 5, 10000);
        QCOMPARE(modelKeys(*events->model(), Qt::DisplayRole),
                 (QStringList{"Delete secret", "Update secret", "Create secret", "Create secret",
                              "Create folder"}));
        // Lines up with the names of the events above: the update says "Kept again" while the
        // older create row still says "Kept", and "Gone" is named at its deletion and at its
        // creation. The empty last entry is the folder's own event.
        QCOMPARE(modelKeys(*events->model(), FolderEventsModel::SecretRole),
                 (QStringList{"Gone", "Kept again", "Gone", "Kept", ""}));
    }

    // A new folder, a secret made and changed, the folder renamed: the
    // events in both directions, keyed from 0, and the root commit whole.
    void eventHistoryInBothDirections() {
        const Summary folder = folderNamed(QStringLiteral("History"));
        NewSecret secret;
        secret.meta.kind = SecretType::note;
        secret.meta.label = QStringLiteral("Kept");
        secret.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
        secret.secret = Secret(Secret_Note{QStringLiteral("first"), {}});
        // Gives back the id of the new secret as an optional, checked before use; the read and the
        // update that follow need it.
        const std::optional<QUuid> id =
            finish(createSecret(user(), AppContext::location(), folder, {secret}, false));
        QVERIFY(id);
        const SecretData data = finish(tvmtest::awaited(user().account().readSecret(folder, *id)));
        UpdateSecretRequest request{&user(),   AppContext::location(),
                                    folder,    data,
                                    data.meta, Secret(Secret_Note{QStringLiteral("second"), {}}),
                                    folder};
        QVERIFY(finish(updateSecret(std::move(request))));
        // The returned summary carries the new name and is used for the event log's details
        // further down. The folder's id is unchanged, so the page can still be opened with the
        // older copy.
        const Summary renamed = finish(user().renameFolder(folder, QStringLiteral("History 2")));

        goTo(AccountFoldersRoute(folder.id, AccountFoldersRoute::eventsPage).uri().toString());
        FolderEvents *events = nullptr;
        QTRY_VERIFY((events = page<FolderEvents>()));
        // Four changes, four events: folder created, secret created, secret updated, folder
        // renamed. Nothing else may add a row.
        QTRY_COMPARE_WITH_TIMEOUT(events->model()->rowCount(), 4, 10000);
        const QStringList oldestFirst{
            QStringLiteral("Create folder"), QStringLiteral("Create secret"),
            QStringLiteral("Update secret"), QStringLiteral("Set folder name")};
        QStringList newestFirst = oldestFirst;
        std::reverse(newestFirst.begin(), newestFirst.end());
        QVERIFY(events->reverse());
        QCOMPARE(modelKeys(*events->model(), Qt::DisplayRole), newestFirst);
        // The keys count rows from the top, not events in time: "folder-event:0" is the rename
        // here, and after the list is turned round it is the folder's creation.
        QCOMPARE(
            modelKeys(*events->model(), FolderEventsModel::KeyRole),
            (QStringList{"folder-event:0", "folder-event:1", "folder-event:2", "folder-event:3"}));

        // Created after the first load has finished, so the one signal waited for belongs to the
        // reversed list.
        QSignalSpy loaded(events, &FolderEvents::loaded);
        tvmtest::byKey<QAbstractButton>(events, QStringLiteral("folder-events:reverse"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
        QCOMPARE(modelKeys(*events->model(), Qt::DisplayRole), oldestFirst);
        QCOMPARE(events->model()->index(0).data(FolderEventsModel::KeyRole).toString(),
                 QStringLiteral("folder-event:0"));

        const EventLogMeta meta =
            finish(tvmtest::awaited(user().account().loadEventLogMeta(renamed)));
        auto *root =
            tvmtest::byKey<QToolButton>(events, QStringLiteral("folder-events:root-commit"));
        // The short form is 5 + 3 + 5 = 13 characters long, so a commit has to be longer than that
        // for the button to be a real abbreviation. For example "abcdefghijklmnop" would show as
        // "abcde...lmnop".
        QVERIFY(meta.rootCommit.size() > 13);
        QCOMPARE(root->text(),
                 meta.rootCommit.left(5) + QStringLiteral("...") + meta.rootCommit.right(5));
        root->click();
        QTRY_COMPARE(QApplication::clipboard()->text(), meta.rootCommit);

        // The copy action of a row copies that event's commit, whole.
        QMenu *menu = events->list()->openActions(1);
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("folder-event:1:actions"));
        QAction *copy = menu->findChild<QAction *>(QStringLiteral("folder-event:1:copy-commit"));
        QVERIFY(copy);
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("folder-event:1:time-travel")));
        copy->trigger();
        // The clipboard held the root commit until now, so this waits for the action to replace it
        // with the commit of the event in the same row of the model.
        QTRY_COMPARE(QApplication::clipboard()->text(), events->model()->events()[1].commit);
        menu->close();

        // The root commit in the primary colour.
        QCOMPARE(root->palette().color(QPalette::ButtonText),
                 ThemeColors::current().theme().scheme.primary);
        // From the keyboard: the list takes the focus on its first row, whose
        // actions button is ringed; Down and Enter open the second row's
        // menu. The button's tooltip names it.
        FolderEventsList *list = events->list();
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QMenu *keyed = nullptr;
        // The menu opened by the copy above may not be deleted yet: the shown one.
        const auto shownMenu = [list] {
            // Menus of the same row share one object name, so the name alone could pick the closed
            // one. Visibility tells them apart, and null lets the caller go on polling.
            for (QMenu *menu : list->findChildren<QMenu *>(QStringLiteral("folder-event:1:actions")))
                if (menu->isVisible())
                    return menu;
            return static_cast<QMenu *>(nullptr);
        };
        QTRY_VERIFY((keyed = shownMenu()));
        // Inside the window, though the button is at the row's far end.
        const QRect inside(list->window()->mapToGlobal(QPoint(0, 0)), list->window()->size());
        QVERIFY(inside.contains(keyed->geometry()));
        keyed->close();
        const QRect row = list->visualRect(list->model()->index(1, 0));
        // The middle of the actions button: 16 in from the row's right edge and half of its width
        // of 40 further. With the edge at x 399 the point is at 363.
        const QPoint button(row.right() - 16 - 20, row.center().y());
        // Qt asks for a tooltip with this event, sent to the viewport like the mouse events.
        // Sending it directly spares the hover delay; it needs the point both in the viewport and
        // on the screen.
        QHelpEvent help(QEvent::ToolTip, button, list->viewport()->mapToGlobal(button));
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Actions"));
        QToolTip::hideText();
    }

    // At the secret's create event the secret is marked "Changed"; at the
    // folder's creation the folder was empty and nothing is marked.
    void timeTravelMarksTheChangedSecret_data() {
        QTest::addColumn<int>("oldestFirst"); // the event's position, oldest first
        QTest::addColumn<bool>("listed");
        // Positions in the log, counted from the oldest: 0 is the folder's creation and 1 that of
        // the secret made in the test.
        QTest::newRow("create secret") << 1 << true;
        QTest::newRow("create folder") << 0 << false;
    }
    void timeTravelMarksTheChangedSecret() {
        QFETCH(int, oldestFirst);
        QFETCH(bool, listed);
        const Summary folder = folderNamed(QStringLiteral("Travelled"));
        // Both data rows use the same folder, so the secret is made just when the log is still
        // short of two events. A second secret would leave the positions right but make the log
        // differ between the rows.
        if (finish(tvmtest::awaited(user().account().loadEventLogs(folder, false))).events.size() <
            2) {
            NewSecret secret;
            secret.meta.kind = SecretType::note;
            secret.meta.label = QStringLiteral("Then");
            secret.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
            secret.secret = Secret(Secret_Note{QStringLiteral("text"), {}});
            QVERIFY(finish(createSecret(user(), AppContext::location(), folder, {secret}, false)));
        }
        const EventLogs log =
            finish(tvmtest::awaited(user().account().loadEventLogs(folder, false)));
        const EventLogData event = log.events.at(size_t(oldestFirst));
        // Started without waiting for it to finish, as the test has to act on the dialog while it
        // is open.
        detached(openTimeTravelDialog(folder, event, AppContext::location()),
                 QStringLiteral("time travel"));
        QTRY_VERIFY(windowDialog(QStringLiteral("time-travel")));
        DialogRoute *dialog = windowDialog(QStringLiteral("time-travel"));
        auto *loader = dialog->findChild<DetachedViewLoader *>();
        QVERIFY(loader);
        // The old state of the folder is opened after the dialog appears. Looking for the list
        // earlier could find none simply because the loading was not done.
        QTRY_VERIFY_WITH_TIMEOUT(loader->isOpen(), 10000);
        auto *list = dialog->findChild<DocumentsList *>(QStringLiteral("timeTravelList"));
        // For the folder's creation the list is expected to be absent altogether, not present with
        // no rows.
        QCOMPARE(list != nullptr, listed);
        if (list) {
            QTRY_COMPARE(list->model()->rowCount(), 1);
            QCOMPARE(list->itemDelegate()->chipOf(list->model()->index(0, 0)),
                     std::optional<QString>(QStringLiteral("Changed")));
        }
        // A QPointer turns null when its object is destroyed. The last check uses this to show
        // that the loader goes away with the dialog and is not left behind.
        QPointer<DetachedViewLoader> gone(loader);
        QVERIFY(DialogRoute::closeFrom(loader, {}));
        QTRY_VERIFY(!windowDialog(QStringLiteral("time-travel")));
        QTRY_VERIFY(!gone);
    }

    void onlyCreateAndUpdateEventsNameASecret() {
        const QUuid id = QUuid::createUuid();
        EventLogData event;
        // An event as first constructed names no secret. The same event is then given other types
        // in turn, so the result follows the type and nothing else.
        QCOMPARE(DetachedViewList::eventSecretId(event), std::nullopt);
        event.eventType = EventLogType(EventLogType_CreateSecret{id});
        QCOMPARE(DetachedViewList::eventSecretId(event), std::optional<QUuid>(id));
        event.eventType = EventLogType(EventLogType_UpdateSecret{id});
        QCOMPARE(DetachedViewList::eventSecretId(event), std::optional<QUuid>(id));
        // The deletion carries an id as well, yet none is returned: after that event the secret is
        // no longer in the folder to be marked.
        event.eventType = EventLogType(EventLogType_DeleteSecret{id});
        QCOMPARE(DetachedViewList::eventSecretId(event), std::nullopt);
    }

    // Only the newest request's answer is shown, whichever comes first.
    void reverseFlipsShowOnlyTheNewestAnswer() {
        const Summary folder = folderNamed(QStringLiteral("Flipped"));
        goTo(AccountFoldersRoute(folder.id, AccountFoldersRoute::eventsPage).uri().toString());
        FolderEvents *events = nullptr;
        QTRY_VERIFY((events = page<FolderEvents>()));
        QTRY_COMPARE_WITH_TIMEOUT(events->model()->rowCount(), 1, 10000);
        // Made after the first load, so that load is not counted.
        QSignalSpy loaded(events, &FolderEvents::loaded);
        // The page starts in reverse order, so each of these calls is a real change and asks for
        // the list again. They follow one another without returning to the event loop, and the
        // last one, false, has to win.
        events->setReverse(false);
        events->setReverse(true);
        events->setReverse(false);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
        // Gives late answers to the two overtaken requests time to arrive. If one of them were
        // still taken, loaded would be emitted again and the count below would no longer be 1.
        QTest::qWait(50);
        QCOMPARE(loaded.count(), 1);
        QVERIFY(!events->reverse());
        QCOMPARE(events->model()->rowCount(), 1);
        QCOMPARE(events->model()->index(0).data().toString(), QStringLiteral("Create folder"));
    }
};

// The application object comes first, as widgets cannot exist without it, and is destroyed last.
// The value of qExec becomes the result of the run: 0 when the tests pass, otherwise the number of
// failures.
TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    AccountFoldersTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace tst_account_folders

#include "tst_account_folders.moc"
