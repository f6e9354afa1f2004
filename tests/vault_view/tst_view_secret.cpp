// The page of one secret, its actions menu, the password check and the
// favourite toggle, the new-secret page and the edit-secret dialog, in a
// signed-in window against the real core library.

#include "AppModelFixture.h"
#include "Awaited.h"
#include "SignedInWindow.h"
#include "WidgetTestSupport.h"
#include "fakes/FakeFileDialogs.h"

#include "controls/AppIconButton.h"
#include "controls/AppMenu.h"
#include "controls/Messenger.h"
#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/FolderFlags.h"
#include "ffi/api/vcard/Vcard.h"
#include "forms/DateTimeField.h"
#include "forms/FileFormCell.h"
#include "forms/FolderDropDown.h"
#include "forms/FormWidgetState.h"
#include "forms/SingleLineField.h"
#include "forms/UnsavedChanges.h"
#include "forms/dialogs/VerifyPasswordDialog.h"
#include "helpers/AppClipboard.h"
#include "helpers/QtFileDialogs.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/AppProvider.h"
#include "model/CoreCalls.h"
#include "model/NavigationHistory.h"
#include "model/Result.h"
#include "model/SecretTypeConvert.h"
#include "model/TextOrUriPropertyExtension.h"
#include "model/build/PackageData.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/DocumentEditor.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/FolderRoute.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "root/TolvenMarrisca.h"
#include "root/WindowCloseHandler.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/FileProgressStream.h"
#include "secret_actions/SecretActions.h"
#include "secret_forms/SecretForm.h"
#include "secret_forms/dialogs/ChooseFieldTypeDialog.h"
#include "secret_forms/fields/AddFieldButton.h"
#include "secret_forms/forms/SecretFormWidget.h"
#include "shell/DrawerContent.h"
#include "shell/DrawerModel.h"
#include "vault/dialogs/EditSecretDialog.h"
#include "vault/lists/DocumentsList.h"
#include "vault/new/NewSecretView.h"
#include "vault/view/SecretActions.h"
#include "vault/view/SecretExtraActions.h"
#include "vault/view/SecretValidation.h"
#include "vault/view/SecurityAlert.h"
#include "vault/view/ViewSecret.h"
#include "vault/view/ViewSecretHeader.h"
#include "vault/view/ViewSecretWithData.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "TestEntries.h"

namespace tst_view_secret {

using tvmtest::AppModelFixture;
using tvmtest::finish;
using tvmtest::initialiseBridge;
using tvmtest::retype;
using tvmtest::SignedInWindow;

namespace {

// The first window and the one restart() makes both sign in as Alice with this value, so the two
// places must go on using the same constant.
const QString password = QStringLiteral("correct horse battery staple");
// The list's location, and the stem of the others: the view and new-secret locations are made by
// appending to it. init() goes back here before a test, and several tests take arriving here as
// proof that a page was left.
const QString allSecrets = QStringLiteral("/all-secrets");
// Listed in tests/data/breach/view-listed.txt; the first is weak, the
// second strong.
const QString listedWeak = QStringLiteral("password");
const QString listedStrong = QStringLiteral("Vq9#tLm2$pZx7!wRb4&kQ");
// This pair must stay out of the listed file. validationTable() expects the first to be reported
// as weak and the second to give no notice, and either would turn into a breach if it were added
// to the list.
const QString unlistedWeak = QStringLiteral("hunter2");
const QString unlistedStrong = QStringLiteral("Gx4!mW8#qTz2@Lr6$Vn");

// Wraps content in the record createSecret() takes. The kind is set apart from the content and the
// two are not compared here, so a caller must pass a kind that matches what the content holds. The
// time stamp is a constant, so it does not tell two secrets apart.
NewSecret made(const QString &label, Secret content, SecretType kind, uint32_t flags = 0) {
    NewSecret secret;
    secret.meta.kind = kind;
    secret.meta.label = label;
    secret.meta.flags = flags;
    secret.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
    secret.secret = std::move(content);
    return secret;
}

// An account secret with the user name "ada". Tests compare against that name later, for example
// after an edit was discarded, so changing it here means changing them too. gate() passes 1 as the
// flags to get a secret that asks for the password before it opens.
NewSecret login(const QString &label, const QString &pass = QStringLiteral("pw"),
                uint32_t flags = 0) {
    return made(label, Secret(Secret_Account{QStringLiteral("ada"), pass, std::nullopt, {}}),
                SecretType::account, flags);
}

// The smallest content for a type. Card, identity and file have no case of their own and fall
// through to the note, so a test that stores one of those has to put matching content in its place
// first, as leaveByEveryRoad() and formsOnEveryHost() do. Otherwise made() would label a note as a
// card.
Secret sampleOf(SecretType type) {
    switch (type) {
    case SecretType::account:
        return Secret(Secret_Account{QStringLiteral("u"), QStringLiteral("pw"), std::nullopt, {}});
    case SecretType::password:
        return Secret(Secret_Password{QStringLiteral("pw"), std::nullopt, {}});
    case SecretType::bank:
        return Secret(Secret_Bank{QStringLiteral("1"),
                                  QStringLiteral("2"),
                                  std::nullopt,
                                  std::nullopt,
                                  std::nullopt,
                                  {}});
    case SecretType::pem:
        return Secret(Secret_Pem{QStringLiteral("-----BEGIN X-----\n"), 1, {}});
    case SecretType::list:
        return Secret(Secret_List{});
    case SecretType::contact:
        return Secret(Secret_Contact{});
    case SecretType::totp:
        return Secret(Secret_Totp{});
    default:
        return Secret(Secret_Note{QStringLiteral("text"), {}});
    }
}

// Counts the password checks' calls and passes them on to the core.
class CountingCalls : public CoreCalls {
public:
    // Both counters go up before the core is called, so a lookup that fails afterwards is still
    // counted. An instance lives on a test's stack and is installed with CoreCalls::setInstance();
    // it has to be uninstalled before the test returns, or the core would keep a pointer to a dead
    // object.
    int measures = 0;
    int lookups = 0;
    QFuture<GeneratedPassword> measureEntropyWith(const QString &pw,
                                                  const std::vector<QString> &words) override {
        ++measures;
        return CoreCalls::measureEntropyWith(pw, words);
    }
    QFuture<bool> passwordHashExists(const QString &hash, const QString &server) override {
        ++lookups;
        return CoreCalls::passwordHashExists(hash, server);
    }
};

} // namespace

class ViewSecretTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    // Owns the window and the model. The two raw pointers below point into it, so they are cleared
    // before it is reset and set again whenever a new one is made, in initTestCase() and
    // restart().
    std::unique_ptr<SignedInWindow> _app;
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;

    // Needs a signed-in model, as it dereferences the user unchecked. init() goes through here
    // before a test, which is why the test that signs out has to stay the last one in the class.
    User &user() { return *_model->user(); }
    // Asked from the folder model on each call and returned as a copy. After a sign-out there is
    // no user to ask, so a test that needs the folder then must take its copy beforehand.
    Summary defaultFolder() { return user().folders().findDefaultSummary(); }

    // Finds a folder by name or makes it, so it can be called repeatedly with the same name:
    // initTestCase(), restart() and the tests all ask for "Work" and the later calls get the
    // folder already there. With two folders of one name the first in the list wins.
    Summary folderNamed(const QString &name) {
        for (const Summary &folder : user().folders().list())
            if (folder.name == name)
                return folder;
        return finish(user().createFolder(name));
    }

    // Stores a secret and returns its id without opening its page: the last argument is false
    // here, while gate() passes true and then finds the page open. A missing id is thrown, because
    // the checking macros return without a value and cannot be used in a function that returns
    // one.
    QUuid create(NewSecret secret, const Summary &folder) {
        const std::optional<QUuid> id =
            finish(createSecret(user(), allSecrets, folder, {std::move(secret)}, false));
        if (!id)
            throw std::runtime_error("the secret was not created");
        // Made here, not opened through the list: no pass is left behind.
        user().verifiedSecrets().consume(*id);
        return *id;
    }

    // Reads the secret back from the account instead of from the page, so a check made with it is
    // about what was stored. The page could show the same values from its own state.
    SecretData read(const Summary &folder, const QUuid &id) {
        return finish(tvmtest::awaited(user().account().readSecret(folder, id)));
    }

    // Builds for example /all-secrets/view/FOLDER/ID, both ids without braces. Tests compare the
    // result with AppContext::location() as whole strings, so the form here must stay exactly what
    // the router reports. A query such as "?edit" is appended by open().
    static QString viewLocation(const Summary &folder, const QUuid &id) {
        return allSecrets + QStringLiteral("/view/") + folder.id.toString(QUuid::WithoutBraces) +
               u'/' + id.toString(QUuid::WithoutBraces);
    }

    // Goes to a location whatever the window shows now. The wait ends either at the location or at
    // the question about unsaved changes. A time-out in here returns from this helper alone: the
    // failure is recorded, but the calling test runs on until its own next check.
    void goTo(const QString &location) {
        AppContext::go(location);
        // An edit a failed test left changed asks; it is thrown away here.
        QTRY_VERIFY(AppContext::location() == location ||
                    windowDialog(QStringLiteral("discard-changes")));
        // Discarding may finish the navigation that was asked about, so the location is requested
        // again afterwards. The last comparison then holds however the answer was carried out.
        if (DialogRoute *ask = windowDialog(QStringLiteral("discard-changes"))) {
            QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                              Qt::LeftButton);
            AppContext::go(location);
        }
        QTRY_COMPARE(AppContext::location(), location);
    }

    // Looked up on each call instead of being kept, because a change of route can put another page
    // in the window. It is null while no secret's page is there, so callers wait for it before
    // using it.
    ViewSecret *page() { return _window->findChild<ViewSecret *>(QStringLiteral("ViewSecret")); }

    // Opens the secret's page and waits until it shows the secret.
    ViewSecret *open(const Summary &folder, const QUuid &id, const QString &query = {}) {
        // The pass stands in for the password question, so a flagged secret opens directly.
        // create() has used up the pass it was given, which makes this the one that counts here.
        // gate() leaves this helper out in order to meet the question.
        user().verifiedSecrets().grant(id);
        goTo(viewLocation(folder, id) + query);
        // QTRY_VERIFY expands to a bare return on failure, which does not compile in a function
        // returning a pointer; the lambda takes that return. After a time-out the failure is
        // recorded and the function still goes on, so the result can be null.
        [&] { QTRY_VERIFY(page() && page()->content()); }();
        return page();
    }

    // Null means no dialog of that name hangs in the window's tree. Tests use it both ways: they
    // poll until it is found to know a dialog opened, and until it is null to know the dialog
    // went.
    DialogRoute *windowDialog(const QString &name) {
        return _window->findChild<DialogRoute *>(name);
    }

    // Empty when no banner is shown, so it can be compared directly to prove that nothing failed,
    // and be put into a failure message without a check of its own.
    QString bannerText() {
        QWidget *banner = Messenger::of(RootNavigator::main())->banner();
        return banner ? tvmtest::byKey<QLabel>(banner, QStringLiteral("message:text"))->text()
                      : QString();
    }

    // Writes both preferences for the signed-in address and waits for each in turn. They belong to
    // the account and outlast a test, so init() sets them back before the next one.
    void setCheck(bool enabled, const QString &server) {
        PasswordCheck &check = user().preferences().security().passwordCheck();
        finish(check.setEnabled(user().address(), enabled));
        finish(check.setServer(user().address(), server));
    }

    // A file URL is stored where the address of a lookup server would go, so lookups are answered
    // from the test data and need no network. The path has to go through QUrl, as a plain path
    // carries no scheme.
    static QString listedSource() {
        return QUrl::fromLocalFile(tvmtest::dataPath(QStringLiteral("breach/view-listed.txt")))
            .toString();
    }

    // Turns menu records into comparable names. An entry with a key gives that key; one without
    // gives "extra:" and its text, such as "extra:Copy all". Those names depend on the language of
    // the window, which is English while menuTable() runs.
    static QStringList keysOf(const QList<PopupMenuCallback> &records) {
        QStringList keys;
        for (const PopupMenuCallback &record : records) {
            const AppMenuEntry entry = record.itemBuilder();
            keys << (entry.key.isEmpty() ? QStringLiteral("extra:") + entry.text : entry.key);
        }
        return keys;
    }

    // Presses Tab (Shift+Tab going back) until the control named `key` has
    // the focus; names the stops on the way when it never does.
    bool tabTo(const QString &key, bool back = false) {
        // The stops are collected for the warning below, so a failure names the path the focus
        // took. The focus is examined before a key is pressed, so a control that already has it is
        // accepted without a press. The limit of 120 ends the walk when the tab order loops
        // without passing the control.
        QStringList seen;
        for (int presses = 0; presses < 120; ++presses) {
            QWidget *focus = QApplication::focusWidget();
            if (focus && focus->objectName() == key)
                return true;
            seen << (focus ? focus->objectName() : QStringLiteral("(none)"));
            // With nothing focused the key goes to the window, which lets the walk start from
            // there. The event goes to the focused widget itself in the other case, as a real key
            // press would.
            QTest::keyClick(focus ? focus : static_cast<QWidget *>(_window),
                            back ? Qt::Key_Backtab : Qt::Key_Tab);
        }
        qWarning("never reached %s: %s", qPrintable(key), qPrintable(seen.join(u',')));
        return false;
    }

    // Opens the focused menu button with Space and chooses the entry `key`
    // with the arrows and Enter.
    bool chooseInMenu(const QString &key) {
        // The menu's button must already have the focus: the key goes to whatever is focused, and
        // a null focus widget is not handled. Callers reach the button with tabTo() or setFocus()
        // first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        if (!QTest::qWaitFor(
                [] { return AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible(); }))
            return false;
        QMenu *menu = AppMenu::shownMenu();
        // The highlighted entry is checked before Down is pressed, so an entry the menu highlights
        // on opening is not skipped. After 12 presses without a match the function gives up with
        // false and leaves the menu open.
        for (int presses = 0; presses < 12; ++presses) {
            if (menu->activeAction() && menu->activeAction()->objectName() == key) {
                // The menu may be deleted while it closes, so it is watched through a QPointer.
                // Gone and merely hidden both count as closed.
                const QPointer<QMenu> shown(menu);
                QTest::keyClick(menu, Qt::Key_Return);
                // The offscreen platform leaves no window active once a
                // popup went; the desktop brings the window back.
                if (!QTest::qWaitFor([&shown] { return !shown || !shown->isVisible(); }))
                    return false;
                _window->activateWindow();
                return QTest::qWaitFor([this] { return _window->isActiveWindow(); });
            }
            QTest::keyClick(menu, Qt::Key_Down);
        }
        return false;
    }

    // Types into whatever has the focus, so the caller has to have established the focus first, by
    // tabTo() or by waiting on focusName(). Text typed too early would land in the control before.
    void typeHere(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    // Gives an empty name when nothing has the focus, which happens for a moment while dialogs and
    // menus close. That makes it fit for polling in a wait.
    QString focusName() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

private slots:
    // The order matters. The environment variable is set before the bridge starts, so it is there
    // for anything reading it from then on. The English catalogue and the package data come before
    // the window, which is built on both; many checks below compare English texts.
    void initTestCase() {
        qputenv("TVM_KDF_PROFILE", "test");
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password);
        _model = _app->model;
        _window = _app->window.get();
        // menuTable() expects a move entry for this folder, and the model lists it only once it
        // exists. restart() makes sure of it again for the same reason.
        folderNamed(QStringLiteral("Work"));
    }

    // A test that failed half-way may have left its own core calls installed, so the default comes
    // back before anything else is called. The last test has already signed out, hence the check
    // for a user. The window pointer is cleared before its owner goes.
    void cleanupTestCase() {
        CoreCalls::setInstance(nullptr);
        if (_model && _model->user())
            finish(_model->signOut(false));
        _window = nullptr;
        _app.reset();
    }

    // Brings the shared window to a known state: the list is shown, an edit left over is discarded
    // by goTo(), and the preferences and the banner are reset. Without the last step a failure
    // shown in one test would break another that expects no banner. restart() calls this too,
    // since the new window appears in the middle of a test.
    void init() {
        goTo(allSecrets);
        setCheck(true, listedSource());
        // With the account's own verification switched off, the question that gate() waits for
        // comes from the flag on its secret, and the other tests can open theirs without a dialog.
        finish(user().preferences().security().passwordVerification().setEnabled(user().address(),
                                                                                 false));
        if (Messenger *messenger = Messenger::of(RootNavigator::main()))
            messenger->removeBanner();
    }

    // The menu's entries by where the secret lives and what it is.
    void menuTable_data() {
        // The folder column holds one of four words that menuTable() maps to a special or the
        // default folder; any other text is taken as a folder's name. The two lists are checked by
        // containment, so an entry in neither list is allowed and a row needs to name just what it
        // is about.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<SecretType>("type");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QString edit = QStringLiteral("secret:action-edit");
        const QString rotate = QStringLiteral("secret:action-rotate");
        const QString moveWork = QStringLiteral("secret:action-move:Work");
        // Assumes that the default folder is called "Documents". The rows use it in both
        // directions: a secret in that folder must not offer it, and a one-time password in "Work"
        // must.
        const QString moveDefault = QStringLiteral("secret:action-move:Documents");
        const QString link = QStringLiteral("secret:action-share-link");
        const QString archive = QStringLiteral("secret:action-archive");
        const QString unarchive = QStringLiteral("secret:action-unarchive");
        const QString remove = QStringLiteral("secret:action-delete");
        QTest::newRow("login, default folder")
            << "default" << SecretType::account
            << QStringList{edit, rotate, moveWork, link, archive, remove}
            << QStringList{unarchive, moveDefault};
        QTest::newRow("password") << "default" << SecretType::password << QStringList{rotate}
                                  << QStringList{};
        QTest::newRow("note, default folder")
            << "default" << SecretType::note << QStringList{edit, moveWork, archive}
            << QStringList{rotate};
        QTest::newRow("note in the archive")
            << "archive" << SecretType::note << QStringList{unarchive, link, remove}
            << QStringList{edit, archive, moveWork, moveDefault};
        QTest::newRow("authenticator in its folder")
            << "authenticator" << SecretType::totp << QStringList{edit, archive}
            << QStringList{moveWork, moveDefault, rotate};
        QTest::newRow("authenticator, ordinary folder")
            << "Work" << SecretType::totp << QStringList{moveDefault} << QStringList{moveWork};
        QTest::newRow("contact in the address book")
            << "contacts" << SecretType::contact
            << QStringList{edit, QStringLiteral("extra:Export vCard")}
            << QStringList{moveWork, moveDefault};
        QTest::newRow("contact, ordinary folder")
            << "default" << SecretType::contact << QStringList{moveWork} << QStringList{};
        QTest::newRow("bank") << "default" << SecretType::bank
                              << QStringList{QStringLiteral("extra:Copy all")}
                              << QStringList{rotate, QStringLiteral("extra:Download")};
        QTest::newRow("certificate")
            << "default" << SecretType::pem << QStringList{QStringLiteral("extra:Download")}
            << QStringList{QStringLiteral("extra:Copy all")};
        QTest::newRow("credentials list")
            << "default" << SecretType::list << QStringList{QStringLiteral("extra:Download")}
            << QStringList{};
    }
    void menuTable() {
        QFETCH(QString, folder);
        QFETCH(SecretType, type);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        Summary where;
        if (folder == "default")
            where = defaultFolder();
        else if (folder == "archive")
            where = *user().folders().archive();
        else if (folder == "authenticator")
            where = *user().folders().authenticator();
        else if (folder == "contacts")
            where = *user().folders().contact();
        else
            where = folderNamed(folder);
        // The secret exists in memory alone and has a random id. Building the menu takes the
        // folder, the type and the flags of the folders, so nothing has to be stored or opened for
        // a row.
        SecretData secret;
        secret.id = QUuid::createUuid();
        secret.meta.kind = type;
        secret.meta.label = QStringLiteral("Sample");
        secret.secret = sampleOf(type);
        SecretActions::Options options;
        options.folder = where;
        options.secret = secret;
        options.extraActions = getExtraActions(_window, user(), where, secret);
        // The callback does nothing because no entry is chosen here: keysOf() calls the item
        // builders and leaves the callbacks alone.
        options.onEdit = [] {};
        const QStringList keys = keysOf(SecretActions::buildRecords(_window, user(), options));
        for (const QString &key : present)
            QVERIFY2(keys.contains(key), qPrintable(key + " missing from " + keys.join(u',')));
        for (const QString &key : absent)
            QVERIFY2(!keys.contains(key), qPrintable(key + " present in " + keys.join(u',')));
        // Moves never name the secret's own folder nor a special one, but for
        // a one-time password kept elsewhere, which may go to its own folder.
        const QString toAuthenticator = user().folders().authenticator()->name;
        // Worked through: a one-time password in "Work" gives true, so the move to the
        // authenticator folder must be there. A note anywhere, or a one-time password already in
        // that folder, gives false and the entry must be missing.
        const bool mayGoToAuthenticator = type == SecretType::totp && folder != "authenticator";
        QCOMPARE(keys.contains(QStringLiteral("secret:action-move:") + toAuthenticator),
                 mayGoToAuthenticator);
        for (const QString &key : keys) {
            if (!key.startsWith(QStringLiteral("secret:action-move:")))
                continue;
            // Cuts the 19 characters of the prefix, so "secret:action-move:Work" leaves "Work" to
            // be compared with the folder names.
            const QString name = key.mid(int(qstrlen("secret:action-move:")));
            QVERIFY(name != where.name);
            for (const Summary &special : user().folders().list())
                if ((special.flags &
                     (FolderFlags::Archive | FolderFlags::Authenticator | FolderFlags::Contacts)) &&
                    !(mayGoToAuthenticator && name == toAuthenticator))
                    QVERIFY(name != special.name);
        }
        QCOMPARE(keys.last(), QStringLiteral("secret:action-delete"));
        // Both sides are booleans: Edit has to come first outside the archive, and must not come
        // first inside it. Delete closes the menu in either case, which the line above holds.
        QCOMPARE(keys.first() == QStringLiteral("secret:action-edit"), folder != "archive");
    }

    // "?edit" with an empty value opens edit mode; Cancel goes back to view.
    void editModeAndCancel() {
        const QUuid id = create(login(QStringLiteral("Edit me")), defaultFolder());
        ViewSecret *view = open(defaultFolder(), id, QStringLiteral("?edit"));
        // The mode is held in three places: the page's state, the user's editor and the form. All
        // three are checked on the way in and again after Cancel, because one of them lagging
        // behind would leave, say, a viewed page that the rest of the window takes for an edit.
        QCOMPARE(view->state(), ViewSecret::State::editing);
        QVERIFY(std::holds_alternative<EditMode>(*user().editor().mode()));
        SecretForm *form = view->content()->form();
        QCOMPARE(form->mode(), SecretForm::Mode::edit);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(form, QStringLiteral("form-cancel")),
                          Qt::LeftButton);
        QTRY_COMPARE(view->state(), ViewSecret::State::viewing);
        // The form is asked for again through content() and not through the pointer taken during
        // the edit, so the check holds whether or not the page replaced its form on leaving edit
        // mode.
        QTRY_COMPARE(view->content()->form()->mode(), SecretForm::Mode::view);
        QVERIFY(std::holds_alternative<ViewMode>(*user().editor().mode()));
        // The menu's Edit entry goes back into edit mode.
        for (const PopupMenuCallback &record :
             view->content()->findChild<SecretActions *>()->records())
            if (record.itemBuilder().key == QStringLiteral("secret:action-edit"))
                record.callback();
        QTRY_COMPARE(view->state(), ViewSecret::State::editing);
    }

    // A file attached in an edit downloads at once, byte for byte, whatever
    // the secret's type and the file's name: the page shows the secret as
    // stored, not as sent.
    void attachmentAddedByEditDownloads_data() {
        QTest::addColumn<SecretType>("type");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("login") << SecretType::account << QStringLiteral("scan.pdf");
        QTest::newRow("login, non-ASCII name")
            << SecretType::account << QStringLiteral("Übersicht 請求書 ñ.pdf");
        QTest::newRow("note") << SecretType::note << QStringLiteral("notes.txt");
        QTest::newRow("password") << SecretType::password << QStringLiteral("key.bin");
        QTest::newRow("certificate") << SecretType::pem << QStringLiteral("ca.der");
    }
    void attachmentAddedByEditDownloads() {
        QFETCH(SecretType, type);
        QFETCH(QString, fileName);
        QTemporaryDir files;
        QVERIFY(files.isValid());
        // The length has to be given, since the text contains a zero byte at which a plain string
        // would end: 9 characters, the zero, the 0xff byte and 7 more make 18. The file's name is
        // added below so that the rows differ in content. The two odd bytes would show up any
        // treatment as text.
        QByteArray content("attached \x00\xff bytes ", 18);
        content += fileName.toUtf8();
        const QString source = files.filePath(fileName);
        {
            // The block closes the file when it ends, so everything is on disk before the page
            // reads it.
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QString target = files.filePath(QStringLiteral("downloaded"));
        FakeFileDialogs dialogs;
        secret_actions::setFileDialogs(&dialogs);
        // Declared after the fake dialogs, so it runs before they are destroyed, also when a
        // failing check returns early. The application is then not left with a pointer to them.
        const auto restore = qScopeGuard([] { secret_actions::setFileDialogs(nullptr); });
        // The answers are given in the order in which they will be asked for: the source when the
        // file is attached, the target when it is saved. The checks near the end rely on that
        // order, as they take request 1, the second, to be the save.
        dialogs.answer(source);
        dialogs.answer(target);

        const QUuid id =
            create(made(QStringLiteral("Attached"), sampleOf(type), type), defaultFolder());
        ViewSecret *view = open(defaultFolder(), id);
        // ⋮, Edit secret.
        QTest::mouseClick(tvmtest::byKey<SecretActions>(view, QStringLiteral("secret:actions")),
                          Qt::LeftButton);
        QTRY_VERIFY(AppMenu::shownMenu());
        AppMenu::shownMenu()->findChild<QAction *>(QStringLiteral("secret:action-edit"))->trigger();
        QTRY_COMPARE(view->state(), ViewSecret::State::editing);
        SecretForm *form = view->content()->form();
        QTest::mouseClick(tvmtest::byKey<AddFieldButton>(form, QStringLiteral("secret:add-field")),
                          Qt::LeftButton);
        ChooseFieldTypeDialog *chooser = nullptr;
        QTRY_VERIFY((chooser = _window->findChild<ChooseFieldTypeDialog *>()) != nullptr);
        QTest::mouseClick(
            tvmtest::byKey<QWidget>(chooser, QStringLiteral("secret:add-field:attachment")),
            Qt::LeftButton);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(chooser, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        // The dialog has two steps and the same submit button serves both. Waiting for the second
        // step keeps the next click from confirming the first one again, and makes sure the name
        // field is there to be typed into.
        QTRY_COMPARE(chooser->step(), ChooseFieldTypeDialog::Step::ChooseLabel);
        auto *label = tvmtest::byKey<SingleLineField>(chooser, QStringLiteral("name-input"));
        label->setFocus();
        QTest::keyClicks(label, QStringLiteral("Scan"));
        QTest::mouseClick(tvmtest::byKey<QPushButton>(chooser, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        FileFormCell *cell = nullptr;
        QTRY_VERIFY((cell = form->findChild<FileFormCell *>()) != nullptr);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, 4));
        // Save must come after the file was chosen. The request is recorded when the form asks for
        // a file, so its arrival shows that the click on the row was handled.
        QTRY_COMPARE(dialogs.requests().size(), size_t(1));
        QTest::mouseClick(tvmtest::byKey<QPushButton>(form, QStringLiteral("form-submit")),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(view->state(), ViewSecret::State::viewing, 20000);

        // The attachment's row, Download.
        QTRY_VERIFY((cell = view->content()->form()->findChild<FileFormCell *>()) != nullptr);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(AppMenu::shownMenu());
        AppMenu::shownMenu()
            ->findChild<QAction *>(QStringLiteral("view-secret:file-download"))
            ->trigger();
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(target), qPrintable(bannerText()), 20000);
        // Request 0 was the attaching, this one is the download. The name suggested must be the
        // attached file's own, including the non-ASCII one, although the fake answers with a
        // different target.
        QCOMPARE(dialogs.requests().at(1).kind, FakeFileDialogs::Kind::SaveFile);
        QCOMPARE(dialogs.requests().at(1).suggestedName, fileName);
        // The target may exist before all of it is written, so the file is opened and read again
        // on each try until the bytes agree. A file that cannot be opened yet gives an empty
        // array, which counts as not equal and is tried again.
        QTRY_COMPARE(
            [&] {
                QFile saved(target);
                return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
            }(),
            content);
        // An empty banner shows that no failure was reported on the way, and the last check that
        // both prepared answers were used up.
        QCOMPARE(bannerText(), QString());
        QVERIFY(dialogs.allAnswered());
    }

    // A credential list saved from its page in a German window is confirmed
    // in German.
    void aSavedListIsConfirmedInTheWindowsLanguage() {
        LanguagePreference &language = _model->globalPreferences().language();
        // Optional, because there may be no language chosen at all. Putting back an empty value
        // restores that state, where writing "en" would leave a choice behind.
        const std::optional<QString> chosen = language.locale();
        // The language is shared by the whole window and changes a little later than it is set, so
        // the guard also waits for English to be back. Tests that follow compare English texts and
        // would otherwise start in a German window.
        const auto restoreLanguage = qScopeGuard([&language, chosen] {
            language.setLanguagePreference(chosen);
            (void)QTest::qWaitFor([] { return AppContext::languageCode() == QStringLiteral("en"); });
        });
        language.setLanguagePreference(QStringLiteral("de"));
        QTRY_COMPARE(AppContext::languageCode(), QStringLiteral("de"));

        QTemporaryDir files;
        QVERIFY(files.isValid());
        const QString target = files.filePath(QStringLiteral("Keys.txt"));
        FakeFileDialogs dialogs;
        secret_actions::setFileDialogs(&dialogs);
        const auto restoreDialogs = qScopeGuard([] { secret_actions::setFileDialogs(nullptr); });
        dialogs.answer(target);

        const QUuid id = create(
            made(QStringLiteral("Keys"),
                 Secret(Secret_List{{Credential{QStringLiteral("a"), QStringLiteral("1")}}, {}}),
                 SecretType::list),
            defaultFolder());
        ViewSecret *view = open(defaultFolder(), id);
        // ⋮, Herunterladen.
        QTest::mouseClick(tvmtest::byKey<SecretActions>(view, QStringLiteral("secret:actions")),
                          Qt::LeftButton);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QAction *download = nullptr;
        // The extra entries carry no key of their own, as keysOf() shows, so this one is found by
        // its German text. Finding it already proves that the menu follows the language; the toast
        // below proves the same for the message after the save.
        for (QAction *action : AppMenu::shownMenu()->actions())
            if (action->text() == QStringLiteral("Herunterladen"))
                download = action;
        QVERIFY(download);
        download->trigger();
        QTRY_VERIFY(QFile::exists(target));
        QWidget *toast = nullptr;
        QTRY_VERIFY((toast = _window->findChild<QWidget *>(QStringLiteral("toast:success"))));
        QCOMPARE(tvmtest::byKey<QLabel>(toast, QStringLiteral("message:text"))->text(),
                 QStringLiteral("Liste exportiert"));
    }

    // A save into another folder lands on the secret's page under that
    // folder's route.
    void saveIntoOtherFolder() {
        const QUuid id = create(login(QStringLiteral("Mover")), defaultFolder());
        ViewSecret *view = open(defaultFolder(), id, QStringLiteral("?edit="));
        QCOMPARE(view->state(), ViewSecret::State::editing);
        const Summary work = folderNamed(QStringLiteral("Work"));
        SecretForm *form = view->content()->form();
        tvmtest::byKey<FolderDropDown>(form, QStringLiteral("login:folder-input"))
            ->setSelected(work);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(form, QStringLiteral("form-submit")),
                          Qt::LeftButton);
        // The expected location comes from the route classes and not from viewLocation(), which
        // starts at the list of all secrets. The page is then fetched anew, as the pointer from
        // before the save belongs to the old route.
        const QString expected = FolderRoute(work.id).viewSecretRouteWithMeta(id).uri().toString();
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::location(), expected, 20000);
        QTRY_VERIFY(page() && page()->content());
        QCOMPARE(page()->state(), ViewSecret::State::viewing);
        // Reading the same id from the new folder shows that the secret was moved and kept its
        // identity, not copied under another one.
        QCOMPARE(read(work, id).meta.label, QStringLiteral("Mover"));
    }

    // A secret that cannot be read shows the failure and nothing else.
    void missingSecret() {
        // The id belongs to no secret. The pass is granted all the same, so that what stops the
        // page is the failed read and not the password question. open() cannot be used, as it
        // waits for content that must stay missing here.
        const QUuid id = QUuid::createUuid();
        user().verifiedSecrets().grant(id);
        goTo(viewLocation(defaultFolder(), id));
        QTRY_VERIFY_WITH_TIMEOUT(page() && page()->state() == ViewSecret::State::failed, 10000);
        QWidget *failed = tvmtest::byKey<QWidget>(page(), QStringLiteral("view-secret:failed"));
        // The failure view holds several labels and only one of them needs to carry the message,
        // so the loop remembers whether any matched.
        bool titled = false;
        for (QLabel *label : failed->findChildren<QLabel *>())
            titled = titled || label->text() == AppContext::intl().readSecretError();
        QVERIFY(titled);
        QVERIFY(!page()->content());
    }

    // Read-only (a secret's history): no actions menu, a disabled toggle.
    void readOnly() {
        const QUuid id = create(login(QStringLiteral("Old version")), defaultFolder());
        ViewSecretWithData::Options options;
        options.folder = defaultFolder();
        options.secret = read(defaultFolder(), id);
        options.readOnly = true;
        options.location = allSecrets;
        // Made directly, without a route, as a child of the window. Being on the stack it is
        // destroyed before its parent, and Qt then takes it out of the parent's children, so it is
        // not deleted twice.
        ViewSecretWithData view(user(), options, _window);
        QVERIFY(!view.findChild<SecretActions *>());
        QVERIFY(view.header()->favoriteButton()->isDisabled());
        QCOMPARE(view.form()->mode(), SecretForm::Mode::view);
    }

    // Enter on a viewed value opens the value's menu; the viewed form never
    // saves, so no nameless copy of the secret is made.
    void enterOnAViewedValueMakesNoCopy_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("username") << QStringLiteral("login:username-input");
        QTest::newRow("password") << QStringLiteral("login:password-input");
    }
    void enterOnAViewedValueMakesNoCopy() {
        QFETCH(QString, key);
        // The folder belongs to this test, so secrets made elsewhere do not change its count.
        const Summary folder = folderNamed(QStringLiteral("Viewed with Enter"));
        const QUuid id = create(login(QStringLiteral("Viewed")), folder);
        ViewSecret *view = open(folder, id);
        const auto secretsInFolder = [this, &folder] {
            // Asked from the account on each call instead of from the counts the model keeps,
            // which may lag behind a save. A folder without an entry in the answer counts as
            // holding 0 secrets.
            const DocumentCount counts =
                finish(tvmtest::awaited(user().account().loadDocumentCount()));
            for (const VaultCount &vault : counts.vaults)
                if (vault.folderId == folder.id)
                    return vault.count;
            return uint64_t(0);
        };
        const uint64_t before = secretsInFolder();
        auto *value = tvmtest::shown<QLineEdit>(view, key);
        value->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(value->hasFocus());
        QTest::keyClick(value, Qt::Key_Return);
        QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
        QTest::keyClick(AppMenu::shownMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!AppMenu::shownMenu() || !AppMenu::shownMenu()->isVisible());
        auto *state = dynamic_cast<FormWidgetState *>(view->content()->form()->form());
        QVERIFY(state);
        // A save set off by Enter would run on after the menu closed. Waiting until the form is
        // not submitting lets such a save finish first; counting right away could miss the copy it
        // made.
        QTRY_VERIFY_WITH_TIMEOUT(!state->isSubmitting(), 20000);
        QCOMPARE(secretsInFolder(), before);
        QCOMPARE(AppContext::location(), viewLocation(folder, id));
        // The keyboard tests after this one start from an active window.
        _window->activateWindow();
        QTRY_VERIFY(_window->isActiveWindow());
    }

    // Ctrl+C on a hidden value copies what it hides, as the value's "Copy
    // value" entry does: concealed from clipboard managers. The masked
    // entry's own copy would give nothing.
    void ctrlCCopiesAHiddenValue_data() {
        QTest::addColumn<SecretType>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shown"); // shown first through the value's menu
        QTest::newRow("login password")
            << SecretType::account << QStringLiteral("login:password-input") << "pw" << false;
        QTest::newRow("card CVV") << SecretType::card << QStringLiteral("card:cvv-input") << "987"
                                  << false;
        QTest::newRow("card PIN") << SecretType::card << QStringLiteral("card:atmPin-input")
                                  << "4321" << false;
        QTest::newRow("list value")
            << SecretType::list << QStringLiteral("_pass-input") << "s3cret" << false;
        QTest::newRow("note") << SecretType::note << QStringLiteral("note:text-input")
                              << "first line\nsecond line" << false;
        // Shown, a secret still goes on the clipboard as one, cleared later.
        QTest::newRow("login password shown")
            << SecretType::account << QStringLiteral("login:password-input") << "pw" << true;
        QTest::newRow("note shown") << SecretType::note << QStringLiteral("note:text-input")
                                    << "first line\nsecond line" << true;
    }
    void ctrlCCopiesAHiddenValue() {
        QFETCH(SecretType, type);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The card carries the fixed values "987" and "4321", which have to match the expected
        // values in the card rows: the row's key decides which of the two is read. For the other
        // types the row's value is put into the secret directly.
        Secret content;
        if (type == SecretType::account)
            content = Secret(Secret_Account{QStringLiteral("ada"), value, std::nullopt, {}});
        else if (type == SecretType::card)
            content = Secret(Secret_Card{QStringLiteral("4111111111111111"),
                                         std::nullopt,
                                         QStringLiteral("987"),
                                         std::nullopt,
                                         QStringLiteral("4321"),
                                         {}});
        else if (type == SecretType::list)
            content = Secret(Secret_List{{Credential{QStringLiteral("API"), value}}, {}});
        else
            content = Secret(Secret_Note{value, {}});
        const QUuid id =
            create(made(QStringLiteral("Hidden copy"), content, type), defaultFolder());
        ViewSecret *view = open(defaultFolder(), id);
        _window->activateWindow();
        QTRY_VERIFY(_window->isActiveWindow());
        QLineEdit *hidden = nullptr;
        // Names are matched by their end, since a list's value field has its row number in front:
        // "_pass-input" finds "list:credentials_0_pass-input". A password field is itself the line
        // edit; a note's field is a container whose masked line edit is the child named "mask".
        QTRY_VERIFY([&] {
            for (QWidget *widget : view->findChildren<QWidget *>())
                if (widget->objectName().endsWith(key) && widget->isVisible()) {
                    hidden = qobject_cast<QLineEdit *>(widget);
                    if (!hidden)
                        hidden = widget->findChild<QLineEdit *>(QStringLiteral("mask"));
                }
            return hidden && hidden->isVisible();
        }());
        // Makes sure the value really is masked at the start. Were it shown already, the copy
        // below would succeed for the wrong reason.
        QVERIFY(hidden->echoMode() != QLineEdit::Normal);
        QVERIFY(tabTo(hidden->objectName()));
        QFETCH(bool, shown);
        if (shown) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
            QTRY_VERIFY(AppMenu::shownMenu() && AppMenu::shownMenu()->isVisible());
            QMenu *menu = AppMenu::shownMenu();
            QAction *show = menu->findChild<QAction *>(QStringLiteral("view-secret:show-value"));
            QVERIFY(show);
            for (int presses = 0; presses < 10 && menu->activeAction() != show; ++presses)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
            // The two kinds of field reveal themselves differently. A single-line field stays and
            // changes its echo mode; for a note the mask is hidden and the "editor" takes its
            // place. The walk back to the value below chooses its target by the same distinction.
            QTRY_VERIFY(!hidden->isVisible() || hidden->echoMode() == QLineEdit::Normal);
            // Back on the value, now shown.
            _window->activateWindow();
            QTRY_VERIFY(_window->isActiveWindow());
            QVERIFY(tabTo(hidden->isVisible() ? hidden->objectName() : QStringLiteral("editor")));
        }
        QClipboard *clipboard = QGuiApplication::clipboard();
        // The known text keeps a row from passing on what an earlier one left behind, as several
        // rows copy the same "pw". It is written to the system clipboard directly, before the
        // pending clears are counted.
        clipboard->setText(QStringLiteral("before"));
        const int clears = AppClipboard::instance().pendingClears();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(clipboard->text(), value);
        // The extra format marks the content as a password for clipboard managers that honour it.
        // Comparing the text alone would not notice if the value had been copied as ordinary text.
        QVERIFY(clipboard->mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));
        // Cleared after the account's time-out, as the menu's copy is.
        QCOMPARE(AppClipboard::instance().pendingClears(), clears + 1);
    }

    // Breach, weak or nothing by the account's choice, the source's answer
    // and the score.
    void validationTable_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("shown");
        const QString listed = listedSource();
        const QString unusable =
            QUrl::fromLocalFile(tvmtest::dataPath(QStringLiteral("breach/malformed.txt")))
                .toString();
        // A breach outranks weakness: the listed weak password is both, and the row expects
        // "breach". With the check switched off the same password falls back to "weak".
        QTest::newRow("on, listed, weak") << true << listed << listedWeak << "breach";
        QTest::newRow("on, listed, strong") << true << listed << listedStrong << "breach";
        QTest::newRow("on, not listed, weak") << true << listed << unlistedWeak << "weak";
        QTest::newRow("on, not listed, strong") << true << listed << unlistedStrong << "";
        // A failed lookup shows nothing: a weak notice alone would claim
        // the password was found in no breach.
        QTest::newRow("on, unusable, weak") << true << unusable << unlistedWeak << "";
        QTest::newRow("on, unusable, strong") << true << unusable << unlistedStrong << "";
        QTest::newRow("off, listed, weak") << false << listed << listedWeak << "weak";
        QTest::newRow("off, listed, strong") << false << listed << listedStrong << "";
        QTest::newRow("off, not listed, strong") << false << listed << unlistedStrong << "";
    }
    void validationTable() {
        QFETCH(bool, enabled);
        QFETCH(QString, source);
        QFETCH(QString, pass);
        QFETCH(QString, shown);
        setCheck(enabled, source);
        CountingCalls calls;
        CoreCalls::setInstance(&calls);
        SecretData secret;
        secret.meta.kind = SecretType::account;
        secret.secret = Secret(Secret_Account{QStringLiteral("ada"), pass, std::nullopt, {}});
        const std::optional<ValidatePasswordResult> result =
            finish(SecretValidation::validateSecret(&user(), secret));
        // Taken out before the first check, because a failing check returns from the test and the
        // object dies with it.
        CoreCalls::setInstance(nullptr);
        QVERIFY(result);
        // Folds the two flags into the word the table uses. A result that did not pass is a breach
        // whatever its strength; a passed one is weak or nothing. A failed lookup has to come back
        // as passed and not weak, which gives the empty word even for "hunter2".
        const QString found = !result->passed ? "breach" : (result->weak ? "weak" : "");
        QCOMPARE(found, shown);
        // The strength is measured once in every row, also when a breach or a failed lookup makes
        // it irrelevant to the notice. Only the lookup depends on the account's choice.
        QCOMPARE(calls.measures, 1);
        // Switched off, nothing leaves the application.
        QCOMPARE(calls.lookups, enabled ? 1 : 0);
    }

    // Other types pass at once without a call; a shown login draws the alert.
    void validationOnPage() {
        CountingCalls calls;
        CoreCalls::setInstance(&calls);
        // The note's text is the password that counts as weak in a login, so an empty result shows
        // that the type decides before the text is looked at.
        SecretData note;
        note.meta.kind = SecretType::note;
        note.secret = Secret(Secret_Note{QStringLiteral("hunter2"), {}});
        const std::optional<ValidatePasswordResult> result =
            finish(SecretValidation::validateSecret(&user(), note));
        CoreCalls::setInstance(nullptr);
        QCOMPARE(result, std::optional<ValidatePasswordResult>(ValidatePasswordResult{}));
        QCOMPARE(calls.measures + calls.lookups, 0);

        // A published SHA-1 value in lower-case hex. The lookup is given such a hash instead of
        // the password, so the encoding has to stay as it is for entries to be found.
        QCOMPARE(SecretValidation::sha1Hex(QStringLiteral("password")),
                 QStringLiteral("5baa61e4c9b93f3f0682250b6cf8331b7ee68fd8"));
        const QUuid id = create(login(QStringLiteral("Breached"), listedWeak), defaultFolder());
        ViewSecret *view = open(defaultFolder(), id);
        SecretValidation *check = view->content()->validation();
        // The check runs after the page has its content, so open() may return while it is still
        // pending. Visibility and text are settled only once it has answered.
        QTRY_VERIFY_WITH_TIMEOUT(!check->isPending(), 10000);
        QVERIFY(check->isVisible());
        QCOMPARE(tvmtest::byKey<QLabel>(check, QStringLiteral("security-alert:notice"))->text(),
                 AppContext::intl().passwordBreachNotice());
    }

    // The alert is made once the check answers, after the page: Tab still
    // reaches its "Learn more" where it stands, between the header and the
    // values, and goes on to the values from there.
    void securityAlertInReadingOrder() {
        const QUuid id =
            create(login(QStringLiteral("Breached order"), listedWeak), defaultFolder());
        ViewSecret *view = open(defaultFolder(), id);
        SecretValidation *check = view->content()->validation();
        QTRY_VERIFY_WITH_TIMEOUT(!check->isPending(), 10000);
        QTRY_VERIFY(tvmtest::shown(check, QStringLiteral("security-alert:learn-more")));
        _window->activateWindow();
        QTRY_VERIFY(_window->isActiveWindow());
        // The focus is put on the last control of the header, so that the first Tab leads into
        // what follows it.
        view->content()->header()->favoriteButton()->setFocus(Qt::TabFocusReason);
        QStringList stops;
        // Stops at the password field, which lies behind everything of interest; the limit of 30
        // ends the loop if the field is not reached. Each name is noted after the key press, so
        // the starting control is not in the list.
        for (int presses = 0; presses < 30 && focusName() != QStringLiteral("login:password-input");
             ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << focusName();
        }
        const qsizetype learnMore = stops.indexOf(QStringLiteral("security-alert:learn-more"));
        const qsizetype username = stops.indexOf(QStringLiteral("login:username-input"));
        // The user name has to be the very next stop after the link. The first condition is needed
        // because a missing link gives -1, and a user name at position 0 would then satisfy the
        // second one.
        QVERIFY2(learnMore >= 0 && username == learnMore + 1, qPrintable(stops.join(u',')));
    }

    // The toggle saves at once; a failing save turns it back; an edit after
    // it keeps the mark.
    void favorite() {
        const QUuid id = create(login(QStringLiteral("Star")), defaultFolder());
        ViewSecret *view = open(defaultFolder(), id);
        // Compared relative to this value, as other tests share the account and may have left
        // favourites behind.
        const uint64_t before = user().documentCount().favorites;
        AppIconButton *star = view->content()->header()->favoriteButton();
        QVERIFY(!star->isSelected());
        QTest::mouseClick(star, Qt::LeftButton);
        // Three things follow the click at their own pace: the stored secret, the account's count
        // and the page. Each gets its own wait, and the page is fetched anew in case its content
        // was rebuilt by the change.
        QTRY_VERIFY_WITH_TIMEOUT(read(defaultFolder(), id).meta.favorite, 20000);
        QTRY_COMPARE(user().documentCount().favorites, before + 1);
        QTRY_VERIFY(page()->content() &&
                    page()->content()->header()->favoriteButton()->isSelected());

        // Edited afterwards, the mark stays.
        for (const PopupMenuCallback &record :
             page()->content()->findChild<SecretActions *>()->records())
            if (record.itemBuilder().key == QStringLiteral("secret:action-edit"))
                record.callback();
        QTRY_COMPARE(page()->state(), ViewSecret::State::editing);
        SecretForm *form = page()->content()->form();
        retype(tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:password-input")),
               QStringLiteral("changed"));
        QTest::mouseClick(tvmtest::byKey<QPushButton>(form, QStringLiteral("form-submit")),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page()->state(), ViewSecret::State::viewing, 20000);
        const SecretData saved = read(defaultFolder(), id);
        // The form was opened after the toggle, so its save must carry the mark along. A form that
        // saved the data it knew from before would clear it.
        QVERIFY(saved.meta.favorite);
        QCOMPARE(saved.secret.as<Secret_Account>()->password, QStringLiteral("changed"));

        // The secret goes behind the page's back: the save fails and the
        // toggle shows what is stored again.
        finish(listenFileProgressStream(&user(), user().account().deleteSecret(defaultFolder(), id),
                                        {}, saved.meta, defaultFolder().id));
        // Fetched again after the edit, since the button known from the beginning may have gone
        // with the old content.
        star = page()->content()->header()->favoriteButton();
        QVERIFY(star->isSelected());
        QTest::mouseClick(star, Qt::LeftButton);
        // Checked without waiting: the toggle turns at the click, before the save has answered.
        // The two waits after it then see the failure arrive in the banner and the toggle turn
        // back.
        QVERIFY(!star->isSelected());
        QTRY_VERIFY_WITH_TIMEOUT(!bannerText().isEmpty(), 20000);
        QTRY_VERIFY(star->isSelected());
    }

    // A flagged secret opened by its location asks; a cancel lands on the
    // list and reads nothing; right after create nothing asks.
    void gate() {
        const QUuid id =
            create(login(QStringLiteral("Guarded"), QStringLiteral("pw"), 1), defaultFolder());
        // Goes to the location directly instead of through open(), which would grant a pass and so
        // skip the question.
        AppContext::go(viewLocation(defaultFolder(), id));
        QTRY_VERIFY(windowDialog(QStringLiteral("verify-password")));
        QVERIFY(page());
        // While the question is open the page exists but is still loading; nothing of the secret
        // has been shown.
        QCOMPARE(page()->state(), ViewSecret::State::loading);
        DialogRoute *route = windowDialog(QStringLiteral("verify-password"));
        QTest::mouseClick(tvmtest::byKey<QWidget>(route, QStringLiteral("dialog-cancel")),
                          Qt::LeftButton);
        QTRY_COMPARE(AppContext::location(), allSecrets);
        // Three states are acceptable: no editing session, a session without data, or one with a
        // different secret's data. What must not happen is that the cancelled secret was loaded.
        QVERIFY(!user().editor().session() || !user().editor().session()->data() ||
                user().editor().session()->data()->id != id);

        std::vector<NewSecret> fresh;
        fresh.push_back(login(QStringLiteral("Fresh"), QStringLiteral("pw"), 1));
        // The last argument opens the page after creating, unlike in create(). The creation leaves
        // a pass for the new secret, so its flag does not bring up the question.
        const std::optional<QUuid> created =
            finish(createSecret(user(), allSecrets, defaultFolder(), std::move(fresh), true));
        QVERIFY(created);
        QTRY_VERIFY_WITH_TIMEOUT(page() && page()->content(), 20000);
        QVERIFY(!windowDialog(QStringLiteral("verify-password")));
        // Opening the page has used up the pass. If it were still held, a later visit to this
        // secret would go through without the question.
        QVERIFY(!user().verifiedSecrets().holds(*created));
    }

    // The authenticator folder's page makes one-time passwords whatever
    // the route names, with Import URL; Cancel with one history entry goes
    // to the list; the create mode holds while the page is open.
    void newPage() {
        const Summary authenticator = *user().folders().authenticator();
        // The route asks for a note on purpose. The folder overrides it, so the page must come up
        // as a one-time password.
        goTo(QStringLiteral("/folders/") + authenticator.id.toString(QUuid::WithoutBraces) +
             QStringLiteral("/new/note"));
        NewSecretView *view = nullptr;
        QTRY_VERIFY((view = _window->findChild<NewSecretView *>()) != nullptr);
        QCOMPARE(view->formType(), SecretType::totp);
        QVERIFY(tvmtest::byKey<QWidget>(view, QStringLiteral("new-secret:import-url")));

        // Cleared so that the next page is the single entry, which is counted further down. Cancel
        // then has nothing to go back to and has to fall back on the list.
        AppContext::model().history().clear();
        goTo(allSecrets + QStringLiteral("/new/note"));
        // The page from the first half may still be in the window for a moment, so the type is
        // part of the wait. Without it the old page could be taken for the new one.
        QTRY_VERIFY((view = _window->findChild<NewSecretView *>()) != nullptr &&
                    view->formType() == SecretType::note);
        QVERIFY(!view->findChild<QWidget *>(QStringLiteral("new-secret:import-url")));
        QTRY_VERIFY(user().editor().mode() &&
                    std::holds_alternative<CreateMode>(*user().editor().mode()));
        // The add button may be missing altogether or merely hidden; both are right while a secret
        // is being created.
        if (QWidget *add = _window->findChild<QWidget *>(QStringLiteral("add-secret")))
            QVERIFY(!add->isVisible());
        QCOMPARE(AppContext::model().history().entries().size(), 1);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(view, QStringLiteral("form-cancel")),
                          Qt::LeftButton);
        QTRY_COMPARE(AppContext::location(), allSecrets);
        QVERIFY(!user().editor().mode());
    }

    // Escape on a form with changes asks first. Keeping them returns to the
    // field with what was typed; discarding leaves as Cancel does, with
    // nothing stored.
    void escapeAsksBeforeDiscarding_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("edit") << true;
        QTest::newRow("new") << false;
    }
    void escapeAsksBeforeDiscarding() {
        QFETCH(bool, editing);
        const QString label = QStringLiteral("Kept as it was");
        // The id and the page pointer are filled for an edit alone. In the "new" row they stay
        // null, so every use of them further down is guarded by the editing flag.
        QUuid id;
        ViewSecret *view = nullptr;
        QWidget *page = nullptr;
        if (editing) {
            id = create(login(label), defaultFolder());
            page = view = open(defaultFolder(), id, QStringLiteral("?edit"));
        } else {
            goTo(allSecrets + QStringLiteral("/new/") +
                 SecretTypeConvert::toSecretTypeName(SecretType::account));
            QTRY_VERIFY((page = _window->findChild<NewSecretView *>()) != nullptr);
        }
        // An edit can be left without a change of location, so it is judged by the page's state. A
        // new secret has no such state here and is judged by its location.
        const auto stillOpen = [&] {
            return editing ? view->state() == ViewSecret::State::editing
                           : AppContext::location().contains(QStringLiteral("/new/"));
        };
        // From the secret's name, Tab to the user name and add a letter.
        QLineEdit *title = nullptr;
        QTRY_VERIFY((title = tvmtest::shown<QLineEdit>(page, QStringLiteral("login:name-input"))));
        // The new-secret page puts the focus on the name by itself, which the next line verifies;
        // a page opened for editing gets it from the test.
        if (editing)
            title->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), title);
        auto *name = tvmtest::shown<QLineEdit>(page, QStringLiteral("login:username-input"));
        for (int presses = 0; presses < 6 && QApplication::focusWidget() != name; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), name);
        // Tab selects the whole text of a line edit, and a letter would then replace it. End drops
        // the selection first, so "ada" becomes "adax" in an edit, and the letter stands alone in
        // a new secret.
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClick(name, Qt::Key_X);
        const QString typed = name->text();
        QVERIFY(typed.endsWith(u'x'));

        QTest::keyClick(name, Qt::Key_Escape);
        DialogRoute *ask = nullptr;
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        QVERIFY(stillOpen());
        // Escape in the question keeps the changes: back in the field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!windowDialog(QStringLiteral("discard-changes")));
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QVERIFY(stillOpen());
        QCOMPARE(name->text(), typed);
        // So does "Keep editing", chosen from the keyboard.
        QTest::keyClick(name, Qt::Key_Escape);
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        auto *keep = tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-cancel"));
        QCOMPARE(keep->text(), QStringLiteral("Keep editing"));
        // The question opens with the harmless answer focused, so a stray Space or Enter keeps the
        // changes instead of losing them.
        QTRY_COMPARE(QApplication::focusWidget(), keep);
        QTest::keyClick(keep, Qt::Key_Space);
        QTRY_VERIFY(!windowDialog(QStringLiteral("discard-changes")));
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QVERIFY(stillOpen());

        QTest::keyClick(name, Qt::Key_Escape);
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        auto *discard = tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit"));
        QCOMPARE(discard->text(), QStringLiteral("Discard"));
        QTest::mouseClick(discard, Qt::LeftButton);
        QTRY_VERIFY(!windowDialog(QStringLiteral("discard-changes")));
        QTRY_VERIFY(!stillOpen());
        if (editing) {
            QTRY_VERIFY(view->content() && !view->content()->isEditing());
            // Read from the account, to show that the extra letter did not reach the stored
            // secret.
            QCOMPARE(read(defaultFolder(), id).secret.as<Secret_Account>()->account,
                     QStringLiteral("ada"));
        } else {
            QTRY_COMPARE(AppContext::location(), allSecrets);
        }
    }

    // Every road out of a changed edit or new secret asks the one question:
    // Escape (here with the focus on the list beside the form), the app
    // bar's search button and back arrow, a drawer entry, another row of
    // the list and closing the window.
    // Keeping returns to the form with the change; discarding leaves. The
    // edits and the new secrets are two tests, each half of the table.
    void everyRoadOutOfAnEditAsks_data() { roadsOut(true, false); }
    // The bodies are shared: QFETCH reads the row of whichever test is running, so one function
    // serves all four. The first argument of roadsOut() picks edit or new, the second picks the
    // typed changes or those to a single entry.
    void everyRoadOutOfAnEditAsks() { leaveByEveryRoad(); }
    void everyRoadOutOfANewSecretAsks_data() { roadsOut(false, false); }
    void everyRoadOutOfANewSecretAsks() { leaveByEveryRoad(); }
    // The same for the changes beyond a typed name: a phone added, an
    // address edited or removed, a group's members chosen, a one-time
    // password's issuer, a file chosen.
    void everyRoadOutOfAnEditedEntryAsks_data() { roadsOut(true, true); }
    void everyRoadOutOfAnEditedEntryAsks() { leaveByEveryRoad(); }
    void everyRoadOutOfANewEntryAsks_data() { roadsOut(false, true); }
    void everyRoadOutOfANewEntryAsks() { leaveByEveryRoad(); }

    // A contact opened and walked through by Tab, nothing typed, is left by
    // every road at once: visiting its fields is no change.
    void anUnchangedContactLeavesWithoutAsking_data() {
        // Two modes times six roads give 12 rows.
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("road");
        for (const bool editing : {true, false})
            for (const QString &road : roads())
                QTest::addRow("%s, %s", editing ? "edit" : "new", qPrintable(road))
                    << editing << road;
    }
    void anUnchangedContactLeavesWithoutAsking() {
        QFETCH(bool, editing);
        QFETCH(QString, road);
        // Gives the list a second secret, which the road "another row" looks for by this name.
        create(login(QStringLiteral("Another row")), defaultFolder());
        QWidget *page = nullptr;
        if (editing) {
            const QUuid id =
                create(made(QStringLiteral("Visited ") + QUuid::createUuid().toString(),
                            fullContact(Kind::individual), SecretType::contact),
                       defaultFolder());
            page = open(defaultFolder(), id, QStringLiteral("?edit"));
            QTRY_COMPARE(static_cast<ViewSecret *>(page)->state(), ViewSecret::State::editing);
        } else {
            goTo(allSecrets + QStringLiteral("/new/contact"));
            QTRY_VERIFY((page = _window->findChild<NewSecretView *>()) != nullptr);
        }
        // Kept in order to recognise later that the page was left, as the roads lead to different
        // places.
        const QString at = AppContext::location();
        SecretFormBase *form = nullptr;
        QTRY_VERIFY((form = page->findChild<SecretFormBase *>()) != nullptr && form->isVisible());
        QLineEdit *name = nullptr;
        QTRY_VERIFY((name = tvmtest::shown<QLineEdit>(form, QStringLiteral("name-input"))));
        name->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), name);
        // Every stop of the form once, up to its buttons.
        QStringList passed;
        // The walk ends at the form's buttons or as soon as the focus leaves the form. It must not
        // press on: the buttons would follow, and after them controls that are not part of the
        // form. The limit covers a form whose tab order loops.
        for (int presses = 0; presses < 120; ++presses) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || !form->isAncestorOf(focus) ||
                focus->objectName() == QStringLiteral("form-cancel") ||
                focus->objectName() == QStringLiteral("form-submit"))
                break;
            passed << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // A walk that ended at once would make the next check meaningless, so a minimum of six
        // stops is required.
        QVERIFY2(passed.size() > 5, qPrintable(passed.join(u' ')));
        QVERIFY2(!hasUnsavedChanges(page), qPrintable(passed.join(u' ')));

        takeRoad(road);
        // With nothing to ask about, closing starts the exit directly. The window and its user are
        // then finished, so a new window is made and the test ends here, without the checks that
        // use the old page.
        if (road == QStringLiteral("closing the window")) {
            QTRY_VERIFY(_window->closeHandler().exitStarted());
            QVERIFY(!windowDialog(QStringLiteral("discard-changes")));
            restart();
            return;
        }
        // Leaving an edit by Escape returns to the viewed secret and not to another location, so
        // the state is watched. The other combinations change the location.
        if (editing && road == QStringLiteral("escape from the list")) {
            QPointer<ViewSecret> view(static_cast<ViewSecret *>(page));
            QTRY_VERIFY(view && view->state() == ViewSecret::State::viewing);
        } else {
            QTRY_VERIFY(AppContext::location() != at);
        }
        QVERIFY(!windowDialog(QStringLiteral("discard-changes")));
        goTo(allSecrets);
    }

    // A whole contact and a List secret filled with the keyboard alone:
    // Tab and Shift+Tab to each control, typing, Space on buttons and on
    // "+" (whose menu the arrows and Enter answer), Enter in dialogs and in
    // the tags, then Space on Save. What the core stored is read back.
    void fillByKeyboardAlone_data() {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<bool>("editing");
        for (const SecretType type : {SecretType::contact, SecretType::list})
            for (const bool editing : {false, true})
                QTest::addRow("%s, %s", qPrintable(SecretTypeConvert::toSecretTypeName(type)),
                              editing ? "edit" : "new")
                    << int(type) << editing;
    }
    void fillByKeyboardAlone() {
        QFETCH(int, typeId);
        QFETCH(bool, editing);
        const SecretType type = SecretType(typeId);
        // The type is passed through the table as a number and turned back here. This flag then
        // selects the folder, the prefix of the field names, the content and the checks at the
        // end.
        const bool contact = type == SecretType::contact;
        // A contact is stored in the contacts folder.
        const Summary folder = contact ? *user().folders().contact() : defaultFolder();
        const QString prefix = contact ? QStringLiteral("contact:") : QStringLiteral("list:");
        const QString name = QStringLiteral("Filled ") + QUuid::createUuid().toString();
        _window->activateWindow();
        QTRY_VERIFY(_window->isActiveWindow());
        QWidget *page = nullptr;
        if (editing) {
            const Secret content =
                contact
                    ? fullContact(Kind::individual)
                    : Secret(Secret_List{{Credential{QStringLiteral("pin"), QStringLiteral("1")},
                                          Credential{QStringLiteral("puk"), QStringLiteral("2")},
                                          Credential{QStringLiteral("pw"), QStringLiteral("3")}},
                                         {}});
            const QUuid id = create(made(name, content, type), folder);
            page = open(folder, id, QStringLiteral("?edit"));
            QTRY_COMPARE(static_cast<ViewSecret *>(page)->state(), ViewSecret::State::editing);
        } else {
            goTo(allSecrets + QStringLiteral("/new/") + SecretTypeConvert::toSecretTypeName(type));
            QTRY_VERIFY((page = _window->findChild<NewSecretView *>()) != nullptr);
        }
        SecretFormBase *form = nullptr;
        QTRY_VERIFY((form = page->findChild<SecretFormBase *>()) != nullptr && form->isVisible());
        // A contact's name field has no prefix in its key, unlike the list's "list:name-input".
        // Other keys further down use the prefix for both types.
        const QString nameKey = contact ? QStringLiteral("name-input") : prefix + "name-input";
        if (editing) {
            // The page was opened for editing: the keyboard starts on it.
            QTRY_VERIFY(QApplication::focusWidget() &&
                        page->isAncestorOf(QApplication::focusWidget()));
            QVERIFY(tabTo(nameKey));
            // The edited secret already has a name, so it is selected first and typing replaces
            // it. In a new one the field is empty and only has to have the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        } else {
            QTRY_COMPARE(focusName(), nameKey);
        }
        typeHere(name);
        // Types into the control named `key` once Tab has reached it.
        const auto fill = [&](const QString &key, const QString &text, bool replace = false) {
            // A wrong focus returns false instead of typing, so the text cannot end up in another
            // field. The caller's QVERIFY then names the step that failed.
            if (!tabTo(key))
                return false;
            if (replace)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            typeHere(text);
            return true;
        };
        // "+" of a section: its menu's entry, then the new field has the keys.
        const auto addField = [&](const QString &section, const QString &item,
                                  const QString &field) {
            // Joins the two steps with a short circuit: the menu is not opened unless its button
            // was reached. The name of the new field carries its index, so the wait also confirms
            // which entry was created.
            if (!tabTo(section + QStringLiteral(":add-field")) || !chooseInMenu(item))
                return false;
            if (QTest::qWaitFor([&] { return focusName() == field; }))
                return true;
            qWarning("%s: the focus is on %s", qPrintable(field), qPrintable(focusName()));
            return false;
        };
        // Space on a button that opens a dialog asking for a name; Enter there.
        const auto addAddress = [&](const QString &title) {
            if (!tabTo(QStringLiteral("contact:add-address")))
                return false;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            // The dialog being present is not enough, as the title would be typed into whatever
            // had the focus before. The wait therefore asks for the focus to lie inside the
            // dialog.
            if (!QTest::qWaitFor([&] {
                    return windowDialog(QStringLiteral("address-name")) &&
                           QApplication::focusWidget() &&
                           windowDialog(QStringLiteral("address-name"))
                               ->isAncestorOf(QApplication::focusWidget());
                }))
                return false;
            typeHere(title);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // The new address is expected at index 0, also in the edit, where the stored one was
            // removed just before. Its first field must have the focus, so the fields after it can
            // be reached by Tab.
            return QTest::qWaitFor([&] {
                return !windowDialog(QStringLiteral("address-name")) &&
                       focusName() == QStringLiteral("address_0_extended-input");
            });
        };
        // Written in the pattern the field itself displays for the current locale, so the typed
        // text is understood whatever order of day and month the machine uses.
        const QString birthday = QLocale().toString(
            QDate(1815, 12, 10), DateTimeField::displayPattern(QLocale(), QStringLiteral("yMd")));

        if (contact && !editing) {
            QVERIFY(fill(QStringLiteral("nickname_0-input"), QStringLiteral("Countess")));
            QVERIFY(fill(QStringLiteral("tel_0-input"), QStringLiteral("+44 20 7946 0000")));
            QVERIFY(fill(QStringLiteral("email_0-input"), QStringLiteral("ada@example.org")));
            QVERIFY(addField(QStringLiteral("contact:communication"), QStringLiteral("add-url"),
                             QStringLiteral("url_0-input")));
            typeHere(QStringLiteral("https://ada.example"));
            QVERIFY(addAddress(QStringLiteral("Home")));
            QVERIFY(fill(QStringLiteral("address_0_street-input"),
                         QStringLiteral("12 St James's Square")));
            QVERIFY(fill(QStringLiteral("address_0_locality-input"), QStringLiteral("London")));
            QVERIFY(fill(QStringLiteral("address_0_country-input"), QStringLiteral("England")));
            QVERIFY(addField(QStringLiteral("contact:organization"), QStringLiteral("add-title"),
                             QStringLiteral("title_0-input")));
            typeHere(QStringLiteral("Analyst"));
            QVERIFY(addField(QStringLiteral("contact:location"), QStringLiteral("add-geo"),
                             QStringLiteral("geo_0-input")));
            typeHere(QStringLiteral("51.5,-0.13"));
            // The occasions open from their expander.
            QVERIFY(tabTo(QStringLiteral("expand-section")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QVERIFY(fill(QStringLiteral("bday-date"), birthday));
            QVERIFY(addField(QStringLiteral("contact:security"), QStringLiteral("add-key"),
                             QStringLiteral("key_0-input")));
            typeHere(QStringLiteral("ssh-ed25519 AAAA"));
        } else if (contact) {
            // Replaces the number fullContact() put there. An appended text would leave both
            // numbers in one field and fail the comparison at the end.
            QVERIFY(fill(QStringLiteral("tel_0-input"), QStringLiteral("+33 1 00 00 00 00"), true));
            QVERIFY(addField(QStringLiteral("contact:communication"), QStringLiteral("add-email"),
                             QStringLiteral("email_1-input")));
            typeHere(QStringLiteral("countess@example.org"));
            // The stored address goes; a new one comes.
            QVERIFY(tabTo(QStringLiteral("address_0:delete")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            // The next address takes the same index, so the old one has to be gone first.
            // Otherwise the checks that follow could find the fields of the address being removed.
            QTRY_VERIFY(!form->findChild<QWidget *>(QStringLiteral("address_0")));
            // The keyboard goes on at "Add address", where the next one is added.
            QTRY_COMPARE(focusName(), QStringLiteral("contact:add-address"));
            QVERIFY(addAddress(QStringLiteral("Work")));
            QVERIFY(fill(QStringLiteral("address_0_locality-input"), QStringLiteral("Paris")));
            QVERIFY(fill(QStringLiteral("nickname_0-input"), QStringLiteral("Enchantress"), true));
        } else {
            // A row is added on top, its key taking the keys; the rows
            // stand sorted by key when the form opens.
            const auto addRow = [&] {
                // Goes backwards, because the button stands before the rows. The key press returns
                // nothing, so the comma with true makes it fit into the chain of conditions; it
                // happens only if the button was reached.
                return tabTo(QStringLiteral("list:add-credentials"), true) &&
                       (QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space), true) &&
                       QTest::qWaitFor([&] {
                           return focusName() == QStringLiteral("list:credentials_0_name-input");
                       });
            };
            const QString pass0 = QStringLiteral("list:credentials_0_pass-input");
            // Worked through for a new list: "pin" stands in row 0. Adding "name 1" pushes it to
            // row 1, and adding "name 2" leaves "name 2", "name 1", "pin" in rows 0 to 2. The
            // Delete of row 1 therefore removes "name 1".
            if (!editing) {
                QVERIFY(
                    fill(QStringLiteral("list:credentials_0_name-input"), QStringLiteral("pin")));
                QVERIFY(fill(pass0, QStringLiteral("1234")));
                for (const QString &row : {QStringLiteral("1"), QStringLiteral("2")}) {
                    QVERIFY(addRow());
                    typeHere(QStringLiteral("name ") + row);
                    QVERIFY(fill(pass0, QStringLiteral("value ") + row));
                }
                // "name 1" goes, from its own Delete.
                QVERIFY(tabTo(QStringLiteral("list:credentials_1-delete")));
            } else {
                // Sorted by key the stored rows are "pin", "puk" and "pw", so row 1 is "puk" and
                // its value turns from 2 into 22. Row 0, removed next, is "pin".
                QVERIFY(fill(QStringLiteral("list:credentials_1_pass-input"), QStringLiteral("22"),
                             true));
                // "pin" goes, from its Delete reached backwards.
                QVERIFY(tabTo(QStringLiteral("list:credentials_0-delete"), true));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            // Both branches reach this point with three rows and delete one, so the disappearance
            // of row 2 tells that the removal is done. Only then is a further row added in the
            // edit, as it would bring row 2 back.
            QTRY_VERIFY(
                !form->findChild<QWidget *>(QStringLiteral("list:credentials_2_name-input")));
            if (editing) {
                QVERIFY(addRow());
                typeHere(QStringLiteral("otp"));
                QVERIFY(fill(pass0, QStringLiteral("4")));
            }
        }
        QVERIFY(fill(QStringLiteral("editor"), QStringLiteral("Typed notes")));
        // Enter in the tags saves, the typed tag with it (one no earlier
        // row made, or Enter would choose it among the suggestions).
        const QString tag = QStringLiteral("keyed%1%2").arg(typeId).arg(int(editing));
        QVERIFY(fill(prefix + QStringLiteral("tags-input"), tag));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        // The saved secret is shown: its page names its folder and id.
        const QPointer<SecretFormBase> filled(form);
        // Collects what could explain a save that did not happen: the form's error for each field,
        // the control with the focus and the text of the banner.
        const auto refused = [&] {
            QStringList errors;
            if (filled)
                for (const auto &[field, message] : filled->errors().entries())
                    errors << field + QStringLiteral(": ") + message;
            return errors.join(QStringLiteral("; ")) + QStringLiteral(" at ") + focusName() +
                   QStringLiteral(", banner: ") + bannerText();
        };
        // An edit stays on its page and changes state; a new secret moves to the location of the
        // page that shows it. The two are therefore waited for differently.
        if (editing)
            QTRY_VERIFY2_WITH_TIMEOUT(static_cast<ViewSecret *>(page)->state() ==
                                          ViewSecret::State::viewing,
                                      qPrintable(refused()), 20000);
        else
            QTRY_VERIFY2_WITH_TIMEOUT(AppContext::location().contains(QStringLiteral("/view/")),
                                      qPrintable(refused()), 20000);
        // The query is cut off before splitting. "/all-secrets/view/FOLDER/ID" gives five parts,
        // the first one empty, and the last two are the folder and the secret.
        const QStringList parts = AppContext::location().section(u'?', 0, 0).split(u'/');
        QVERIFY(parts.size() >= 2);
        QCOMPARE(QUuid::fromString(parts.at(parts.size() - 2)), folder.id);
        const SecretData saved = read(folder, QUuid::fromString(parts.last()));
        QCOMPARE(saved.meta.label, name);
        QCOMPARE(saved.meta.tags, std::vector<QString>(1, tag));
        if (contact) {
            const Secret_Contact *stored = saved.secret.as<Secret_Contact>();
            QVERIFY(stored);
            QCOMPARE(stored->userData.comment,
                     std::optional<QString>(QStringLiteral("Typed notes")));
            const Vcard &card = *stored->vcard;
            QStringList tels, emails;
            for (const TextOrUriProperty &tel : card.tel)
                tels << TextOrUriPropertyExtension::value(tel);
            for (const TextProperty &email : card.email)
                emails << email.value;
            // One address in both modes. In the edit this covers the removal as well: had the
            // stored address survived, there would be two.
            QCOMPARE(card.address.size(), size_t(1));
            const DeliveryAddress &address = card.address[0].value;
            if (!editing) {
                QCOMPARE(card.nickname.size(), size_t(1));
                QCOMPARE(card.nickname[0].value, QStringLiteral("Countess"));
                QCOMPARE(tels, QStringList(QStringLiteral("+44 20 7946 0000")));
                QCOMPARE(emails, QStringList(QStringLiteral("ada@example.org")));
                QCOMPARE(card.url.size(), size_t(1));
                QCOMPARE(card.url[0].value, QStringLiteral("https://ada.example"));
                QCOMPARE(address.streetAddress, std::optional<QString>("12 St James's Square"));
                QCOMPARE(address.locality, std::optional<QString>("London"));
                QCOMPARE(address.countryName, std::optional<QString>("England"));
                QCOMPARE(card.title.size(), size_t(1));
                QCOMPARE(card.title[0].value, QStringLiteral("Analyst"));
                QCOMPARE(card.geo.size(), size_t(1));
                // Tested by containment, because the stored value may hold more than the
                // coordinates typed, such as a scheme in front of them.
                QVERIFY2(card.geo[0].value.contains(QStringLiteral("51.5,-0.13")),
                         qPrintable(card.geo[0].value));
                QVERIFY(card.bday);
                // The birthday is nested in two variants: the property must be a date and time
                // rather than a text, and its first value a full date. Only the beginning is
                // compared, as a time may follow the day.
                const auto *day = card.bday->as<DateTimeOrTextProperty_DateTime>();
                QVERIFY(day && !day->field0.value.empty());
                const auto *at = day->field0.value.front().as<DateAndOrTime_DateTime>();
                QVERIFY(at);
                QVERIFY2(at->field0.startsWith(QStringLiteral("1815-12-10")),
                         qPrintable(at->field0));
                QCOMPARE(card.key.size(), size_t(1));
                QCOMPARE(TextOrUriPropertyExtension::value(card.key[0]),
                         QStringLiteral("ssh-ed25519 AAAA"));
            } else {
                QCOMPARE(card.nickname.size(), size_t(1));
                QCOMPARE(card.nickname[0].value, QStringLiteral("Enchantress"));
                QCOMPARE(tels, QStringList(QStringLiteral("+33 1 00 00 00 00")));
                // The stored address comes first and the added one second, which also checks that
                // adding did not disturb the order.
                QCOMPARE(emails, (QStringList{QStringLiteral("ada@example.org"),
                                              QStringLiteral("countess@example.org")}));
                QCOMPARE(address.locality, std::optional<QString>("Paris"));
                // The new address was given a town and no street. A street here would mean that
                // something of the removed address had been carried over.
                QVERIFY(!address.streetAddress || address.streetAddress->isEmpty());
            }
        } else {
            const Secret_List *stored = saved.secret.as<Secret_List>();
            QVERIFY(stored);
            QCOMPARE(stored->userData.comment,
                     std::optional<QString>(QStringLiteral("Typed notes")));
            QStringList items;
            for (const Credential &item : stored->items)
                items << item.name + u'=' + item.value;
            // Sorted on both sides, since the test is about which pairs were stored and not about
            // the order of the rows.
            items.sort();
            const QStringList expected =
                editing ? QStringList{QStringLiteral("otp=4"), QStringLiteral("puk=22"),
                                      QStringLiteral("pw=3")}
                        : QStringList{QStringLiteral("name 2=value 2"), QStringLiteral("pin=1234")};
            QCOMPARE(items, expected);
        }
        goTo(allSecrets);
    }

private:
    static QStringList roads() {
        // These texts serve as row names and as the values takeRoad() compares with. One that it
        // does not recognise is treated as "another row", so a text changed here has to be changed
        // there too.
        return {QStringLiteral("escape from the list"), QStringLiteral("search button"),
                QStringLiteral("back arrow"),           QStringLiteral("drawer"),
                QStringLiteral("another row"),          QStringLiteral("closing the window")};
    }

    // A contact with something in every list the form edits.
    static Secret fullContact(Kind kind) {
        Vcard card = Vcard::blank(kind);
        card.formattedName = {TextProperty{.value = QStringLiteral("Ada"), .parameters = {}}};
        // A group gets a name and nothing else. An individual gets one entry in each of several
        // lists, which the tests address by the index 0, as in "tel_0-input"; an entry added to
        // one of them becomes index 1.
        if (kind == Kind::group)
            return Secret_Contact{card, UserData{}};
        card.nickname = {TextProperty{.value = QStringLiteral("Countess"), .parameters = {}}};
        card.tel = {TextOrUriProperty(TextOrUriProperty_Text{
            TextProperty{.value = QStringLiteral("+44 20 7946 0000"), .parameters = {}}})};
        card.email = {TextProperty{.value = QStringLiteral("ada@example.org"), .parameters = {}}};
        card.address = {AddressProperty{
            .value = DeliveryAddress{.streetAddress = QStringLiteral("12 St James's Square"),
                                     .locality = QStringLiteral("London")}}};
        return Secret_Contact{card, UserData{}};
    }

    // The window closed with an edit discarded signs out and quits: the
    // tests after go on in a window made anew.
    void restart() {
        // Both pointers lead into the object destroyed next, so they are cleared first. The old
        // window is gone before the new one is made, so that two signed-in windows do not exist
        // side by side. init() follows at the end, because Qt calls it before a test and not in
        // the middle of one.
        _window = nullptr;
        _model = nullptr;
        _app.reset();
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password);
        _model = _app->model;
        _window = _app->window.get();
        folderNamed(QStringLiteral("Work"));
        init();
    }

    // Performs one way of leaving and does not wait for what comes of it; the callers check
    // whether a question appears. A failing check inside returns from this function alone, so
    // leaveByEveryRoad() looks at currentTestFailed() after the first call.
    void takeRoad(const QString &road) {
        if (road == QStringLiteral("escape from the list")) {
            auto *list = tvmtest::shown<DocumentsList>(_window, {});
            QVERIFY(list);
            list->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(list, Qt::Key_Escape);
        } else if (road == QStringLiteral("search button")) {
            QWidget *search = tvmtest::shown<QWidget>(_window, QStringLiteral("app-bar:search"));
            // The named widget may be the button itself or a container around it, so the button
            // inside is searched for in the second case.
            QAbstractButton *button = qobject_cast<QAbstractButton *>(search);
            if (!button)
                button = search->findChild<QAbstractButton *>();
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (road == QStringLiteral("back arrow")) {
            QVERIFY(tvmtest::pressBackArrow(_window));
        } else if (road == QStringLiteral("drawer")) {
            auto *drawer = tvmtest::shown<DrawerContent>(_window, {});
            QVERIFY(drawer);
            const QModelIndex settings = drawer->model()->index(
                drawer->model()->indexOfKey(QStringLiteral("drawer:settings")));
            // The click goes to a position in the viewport, and an entry outside the visible part
            // has no useful one. It is scrolled into view first, and its rectangle is asked for
            // afterwards.
            drawer->list()->scrollTo(settings);
            QTest::mouseClick(drawer->list()->viewport(), Qt::LeftButton, {},
                              drawer->list()->visualRect(settings).center());
        } else if (road == QStringLiteral("closing the window")) {
            _window->close();
        } else {
            auto *list = tvmtest::shown<DocumentsList>(_window, {});
            QVERIFY(list);
            QModelIndex row;
            // The name is looked for in the displayed and in the accessible text, whichever the
            // list's model fills. Earlier rows may have left several secrets with this name; the
            // loop keeps the last one.
            for (int i = 0; i < list->model()->rowCount(); ++i) {
                const QModelIndex index = list->model()->index(i, 0);
                if (index.data(Qt::DisplayRole)
                        .toString()
                        .contains(QStringLiteral("Another row")) ||
                    index.data(Qt::AccessibleTextRole)
                        .toString()
                        .contains(QStringLiteral("Another row")))
                    row = index;
            }
            if (!row.isValid())
                row = list->model()->index(0, 0);
            list->scrollTo(row);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        }
    }

    // Makes a row for each change and each of the six roads. Typed changes give 12 x 6 = 72 rows
    // for edits and 11 x 6 = 66 for new secrets; the entries give 36 and 12, as just the phone and
    // the file apply to a new secret.
    static void roadsOut(bool editing, bool entries) {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("road");
        struct Case {
            SecretType type;
            QString change;
            // False for a change that needs something a new form does not have. Such a case is
            // skipped when the rows for new secrets are made.
            bool newToo = true;
        };
        const QList<Case> typed{
            {SecretType::account, QStringLiteral("typed")},
            {SecretType::note, QStringLiteral("typed")},
            {SecretType::password, QStringLiteral("typed")},
            {SecretType::card, QStringLiteral("typed")},
            {SecretType::card, QStringLiteral("date half typed")},
            {SecretType::bank, QStringLiteral("typed")},
            {SecretType::identity, QStringLiteral("typed")},
            {SecretType::pem, QStringLiteral("typed")},
            {SecretType::list, QStringLiteral("typed")},
            {SecretType::list, QStringLiteral("row added")},
            // A new list starts with one row: there is none to remove.
            {SecretType::list, QStringLiteral("row removed"), false},
            {SecretType::contact, QStringLiteral("typed")},
        };
        const QList<Case> others{
            {SecretType::contact, QStringLiteral("phone added")},
            // A new contact has no address to edit or remove, nor a group
            // to choose members for.
            {SecretType::contact, QStringLiteral("address edited"), false},
            {SecretType::contact, QStringLiteral("address removed"), false},
            {SecretType::contact, QStringLiteral("members chosen"), false},
            // A new one-time password comes from its address, not a form.
            {SecretType::totp, QStringLiteral("issuer edited"), false},
            {SecretType::file, QStringLiteral("file chosen")},
        };
        for (const Case &c : entries ? others : typed)
            for (const QString &road : roads()) {
                if (!editing && !c.newToo)
                    continue;
                QTest::addRow("%s %s, %s, %s",
                              qPrintable(SecretTypeConvert::toSecretTypeName(c.type)),
                              editing ? "edit" : "new", qPrintable(c.change), qPrintable(road))
                    << int(c.type) << editing << c.change << road;
            }
    }
    // Each row takes the same road twice. The first time the changes are kept, and page, change
    // and focus must still be there; the second time they are discarded and the road must lead
    // away. Asking a second time also shows that one "Keep editing" does not silence the question
    // for later.
    void leaveByEveryRoad() {
        QFETCH(int, typeId);
        QFETCH(bool, editing);
        QFETCH(QString, change);
        QFETCH(QString, road);
        const SecretType type = SecretType(typeId);
        // Another secret, for the list's other row.
        const QUuid other = create(login(QStringLiteral("Another row")), defaultFolder());
        QTemporaryDir files;
        FakeFileDialogs dialogs;
        installSharedFileDialogs(&dialogs);
        const auto restoreDialogs = qScopeGuard([] { installSharedFileDialogs(nullptr); });
        // Writes a file whose content is its own name and returns the path. It throws on failure
        // because it returns a value, which rules out the checking macros. The files lie in the
        // temporary directory and go with it at the end of the test.
        const auto fileNamed = [&files](const QString &name) {
            QFile file(files.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(name.toUtf8()) < 0)
                throw std::runtime_error("the file was not written");
            return file.fileName();
        };
        QWidget *page = nullptr;
        QString at;
        if (editing) {
            const QString label = QStringLiteral("Changed ") + QUuid::createUuid().toString();
            // Sufficient for some types as it is; the branches below replace it where the sample
            // is a note in disguise or has too little in it for the change to be made.
            Secret content = sampleOf(type);
            if (type == SecretType::list) {
                // Two rows, because "row removed" presses the Delete of the row with index 1.
                content = Secret_List{{Credential{QStringLiteral("k1"), QStringLiteral("v1")},
                                       Credential{QStringLiteral("k2"), QStringLiteral("v2")}},
                                      {}};
            } else if (type == SecretType::card) {
                content = Secret_Card{QStringLiteral("4111"), std::nullopt, QStringLiteral("123"),
                                      std::nullopt,           std::nullopt, {}};
            } else if (type == SecretType::identity) {
                content =
                    Secret_Identity{IdentityKind::passport, QStringLiteral("X1"), std::nullopt,
                                    std::nullopt,           std::nullopt,         {}};
            } else if (type == SecretType::contact) {
                // Choosing members needs a contact of the group kind and at least one other
                // contact to choose, which is created along with it.
                const bool group = change == QStringLiteral("members chosen");
                content = fullContact(group ? Kind::group : Kind::individual);
                if (group)
                    // Someone to choose.
                    create(made(QStringLiteral("Member ") + QUuid::createUuid().toString(),
                                fullContact(Kind::individual), SecretType::contact),
                           defaultFolder());
            } else if (type == SecretType::totp) {
                content = Secret_Totp{6,
                                      30,
                                      QStringLiteral("Issuer"),
                                      QStringLiteral("ada"),
                                      QStringLiteral("otpauth://totp/Issuer:ada?secret="
                                                     "JBSWY3DPEHPK3PXP&issuer=Issuer"),
                                      QStringLiteral("JBSWY3DPEHPK3PXP"),
                                      {}};
            } else if (type == SecretType::file) {
                content = Secret_File{QStringLiteral("stored.txt"),
                                      QString(),
                                      {},
                                      0,
                                      fileNamed(QStringLiteral("stored.txt")),
                                      {}};
            }
            const QUuid id = create(made(label, content, type), defaultFolder());
            page = open(defaultFolder(), id, QStringLiteral("?edit"));
            QTRY_COMPARE(static_cast<ViewSecret *>(page)->state(), ViewSecret::State::editing);
        } else {
            goTo(allSecrets + QStringLiteral("/new/") + SecretTypeConvert::toSecretTypeName(type));
            QTRY_VERIFY((page = _window->findChild<NewSecretView *>()) != nullptr);
        }
        at = AppContext::location();
        SecretFormBase *form = nullptr;
        QTRY_VERIFY((form = page->findChild<SecretFormBase *>()) != nullptr && form->isVisible());
        // An edit needs both conditions: cancelling it can leave the location as it was, so the
        // location alone would not reveal that the edit ended.
        const auto stillOpen = [&] {
            return AppContext::location() == at &&
                   (!editing ||
                    static_cast<ViewSecret *>(page)->state() == ViewSecret::State::editing);
        };

        // The change, made as a person makes it.
        QWidget *changed = nullptr;
        if (change == QStringLiteral("typed")) {
            // The contact form's name has no prefix.
            QLineEdit *name =
                form->findChild<QLineEdit *>(form->prefix() + QStringLiteral(":name-input"));
            if (!name)
                name = tvmtest::shown<QLineEdit>(form, QStringLiteral("name-input"));
            name->setFocus(Qt::OtherFocusReason);
            // Moves behind the text and drops any selection, so the letter is added to the name
            // instead of replacing it.
            QTest::keyClick(name, Qt::Key_End);
            QTest::keyClicks(name, QStringLiteral("x"));
            changed = name;
        } else if (change == QStringLiteral("date half typed")) {
            DateTimeField *date = nullptr;
            // Takes the last date field that can be seen and written to.
            for (DateTimeField *candidate : form->findChildren<DateTimeField *>())
                if (candidate->isVisible() && !candidate->isReadOnly())
                    date = candidate;
            QVERIFY(date);
            date->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(date, QStringLiteral("1"));
            // A single digit is no date yet, so the field's value is still empty. The form has to
            // notice the change from the text, or the digit would be lost without a question.
            QVERIFY(!date->date());
            changed = date;
        } else if (change == QStringLiteral("row added")) {
            auto *add = tvmtest::shown<QPushButton>(form, QStringLiteral("list:add-credentials"));
            add->setFocus(Qt::TabFocusReason);
            QTest::keyClick(add, Qt::Key_Space);
            changed = form;
        } else if (change == QStringLiteral("row removed")) {
            auto *remove =
                tvmtest::shown<QPushButton>(form, QStringLiteral("list:credentials_1-delete"));
            remove->setFocus(Qt::TabFocusReason);
            QTest::keyClick(remove, Qt::Key_Space);
            changed = form;
        } else if (change == QStringLiteral("phone added")) {
            // "+" of the communication, Phone, and a number in the new row.
            QWidget *add =
                tvmtest::shown<QWidget>(form, QStringLiteral("contact:communication:add-field"));
            add->setFocus(Qt::TabFocusReason);
            QVERIFY(chooseInMenu(QStringLiteral("add-tel")));
            // A contact's form already has a phone field with index 0, so the added one is index
            // 1. The focus has to be in it before the number is typed.
            QTRY_VERIFY((changed = tvmtest::shown<QLineEdit>(
                             form, QStringLiteral("tel_1-input"))) != nullptr &&
                        changed->hasFocus());
            typeHere(QStringLiteral("0123"));
        } else if (change == QStringLiteral("address edited") ||
                   change == QStringLiteral("issuer edited")) {
            auto *entry = tvmtest::shown<QLineEdit>(
                form, change.startsWith(u'a') ? QStringLiteral("address_0_street-input")
                                              : QStringLiteral("totp:issuer-input"));
            entry->setFocus(Qt::TabFocusReason);
            QTest::keyClick(entry, Qt::Key_End);
            QTest::keyClicks(entry, QStringLiteral(" 2"));
            changed = entry;
        } else if (change == QStringLiteral("address removed")) {
            auto *remove = tvmtest::shown<QPushButton>(form, QStringLiteral("address_0:delete"));
            remove->setFocus(Qt::TabFocusReason);
            QTest::keyClick(remove, Qt::Key_Space);
            QTRY_VERIFY(!form->findChild<QWidget *>(QStringLiteral("address_0")));
            changed = form;
        } else if (change == QStringLiteral("members chosen")) {
            auto *choose =
                tvmtest::shown<QPushButton>(form, QStringLiteral("contact:choose-members"));
            choose->setFocus(Qt::TabFocusReason);
            QTest::keyClick(choose, Qt::Key_Space);
            DialogRoute *members = nullptr;
            QTRY_VERIFY((members = windowDialog(QStringLiteral("group-members"))) != nullptr);
            QVERIFY(tabTo(QStringLiteral("group-members:list")));
            auto *people = qobject_cast<QListView *>(QApplication::focusWidget());
            QVERIFY(people);
            // Down is pressed only when no row is current, so that Space has a row to act on and a
            // current one is not passed over.
            if (!people->currentIndex().isValid())
                QTest::keyClick(people, Qt::Key_Down);
            QTest::keyClick(people, Qt::Key_Space);
            QVERIFY(tabTo(QStringLiteral("dialog-submit")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QTRY_VERIFY(!windowDialog(QStringLiteral("group-members")));
            QTRY_VERIFY(tvmtest::shown<QWidget>(form, QStringLiteral("member_0-cell")));
            changed = form;
        } else if (change == QStringLiteral("file chosen")) {
            // The answer is prepared before the key is pressed, because the request for a file may
            // come at once.
            dialogs.answer(fileNamed(QStringLiteral("chosen.txt")));
            QWidget *cell = tvmtest::shown<QWidget>(form, QStringLiteral("file-cell"));
            cell->setFocus(Qt::TabFocusReason);
            QTest::keyClick(cell, Qt::Key_Space);
            changed = cell;
        }
        // Waited for, as some changes reach the form a little later than the key press. Taking the
        // road earlier could leave without a question and fail for the wrong reason.
        QTRY_VERIFY(hasUnsavedChanges(page));
        QVERIFY(!windowDialog(QStringLiteral("discard-changes")));

        // Kept: the form stays with the change, and the keyboard in it.
        takeRoad(road);
        if (QTest::currentTestFailed())
            return;
        DialogRoute *ask = nullptr;
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        auto *keep = tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-cancel"));
        QTRY_COMPARE(QApplication::focusWidget(), keep);
        // Enter on the ringed "Keep editing" presses it.
        QTest::keyClick(keep, Qt::Key_Return);
        QTRY_VERIFY(!windowDialog(QStringLiteral("discard-changes")));
        // The answer reaches the router a turn after the dialog went; the
        // next road is taken once it has, or that answer would decide it.
        QTRY_VERIFY(!AppContext::router().isAsking());
        QVERIFY(stillOpen());
        QVERIFY(hasUnsavedChanges(page));
        // Still an edit for the whole page: the add button stays away.
        const std::optional<DocumentMode> mode = user().editor().mode();
        QVERIFY(mode && !std::holds_alternative<ViewMode>(*mode));
        QTRY_VERIFY(QApplication::focusWidget() && page->isAncestorOf(QApplication::focusWidget()));
        // Skipped when the change has no single control to return to; the line above has already
        // required the focus to be somewhere on the page.
        if (changed != form)
            QCOMPARE(QApplication::focusWidget(), changed);

        // Discarded: the road is taken.
        takeRoad(road);
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_VERIFY(!windowDialog(QStringLiteral("discard-changes")));
        if (road == QStringLiteral("closing the window")) {
            QTRY_VERIFY(_window->closeHandler().exitStarted());
            restart();
            return;
        }
        // The page pointer is watched from here on, since leaving may destroy the page. Escape out
        // of an edit ends in the viewed secret; the other roads go to another location.
        if (editing && road == QStringLiteral("escape from the list")) {
            QPointer<ViewSecret> view(static_cast<ViewSecret *>(page));
            QTRY_VERIFY(view && view->state() == ViewSecret::State::viewing);
        } else {
            QTRY_VERIFY(AppContext::location() != at);
        }
        QVERIFY(!windowDialog(QStringLiteral("discard-changes")));
        goTo(allSecrets);
        QVERIFY(!other.isNull());
    }

private slots:
    // Escape in the tag field closes its suggestions and nothing else: the
    // form stays, and what was typed with it.
    void escapeClosesTheSuggestionsFirst() {
        NewSecret tagged = login(QStringLiteral("Tagged"));
        tagged.meta.tags = {QStringLiteral("travel")};
        create(std::move(tagged), defaultFolder());
        // The suggestions come from the tags the user's secrets already have, and the model learns
        // of a new one some time after the save. Without this wait the typed letters might find
        // nothing to suggest.
        QTRY_VERIFY(user().tagNames().contains(QStringLiteral("travel")));
        goTo(allSecrets + QStringLiteral("/new/") +
             SecretTypeConvert::toSecretTypeName(SecretType::account));
        NewSecretView *page = nullptr;
        QTRY_VERIFY((page = _window->findChild<NewSecretView *>()) != nullptr);
        QLineEdit *tags = nullptr;
        QTRY_VERIFY((tags = tvmtest::shown<QLineEdit>(page, QStringLiteral("login:tags-input"))));
        // The page puts the keyboard on the secret's name; Tab goes on.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() ==
                                                       QStringLiteral("login:name-input"));
        for (int presses = 0; presses < 20 && QApplication::focusWidget() != tags; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tags);
        // The first letters of "travel", enough to bring up the list but not the whole tag, so the
        // field's text tells later whether a suggestion was taken over.
        QTest::keyClicks(tags, QStringLiteral("tra"));
        QWidget *list = nullptr;
        QTRY_VERIFY((list = _window->findChild<QWidget *>(QStringLiteral("auto-complete-list"))) &&
                    list->isVisible());
        QTest::keyClick(tags, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        QVERIFY(!windowDialog(QStringLiteral("discard-changes")));
        // The same page object must still be there. A page that was closed and opened again would
        // show the same location but have lost what was typed.
        QCOMPARE(_window->findChild<NewSecretView *>(), page);
        QVERIFY(AppContext::location().contains(QStringLiteral("/new/")));
        QCOMPARE(tags->text(), QStringLiteral("tra"));
        QCOMPARE(QApplication::focusWidget(), tags);
        // The next Escape is the form's: what was typed makes it ask.
        QTest::keyClick(tags, Qt::Key_Escape);
        QTRY_VERIFY(windowDialog(QStringLiteral("discard-changes")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!windowDialog(QStringLiteral("discard-changes")));
        QTRY_COMPARE(QApplication::focusWidget(), tags);
    }

    // "Create new folder" in a form's folder drop-down: the created folder is
    // chosen and the toast's Open goes to it; a failure shows in the banner.
    void aFolderMadeFromTheFormIsAnnounced() {
        goTo(allSecrets + QStringLiteral("/new/note"));
        NewSecretView *view = nullptr;
        QTRY_VERIFY((view = _window->findChild<NewSecretView *>()) != nullptr);
        auto *folders = tvmtest::byKey<FolderDropDown>(view, QStringLiteral("note:folder-input"));
        // The coroutine runs up to the dialog and waits there, so the test can operate the dialog
        // while the task is pending. The task is kept in a variable and not finished here, which
        // would block before anything was typed.
        QCoro::Task<void> creating = folders->createNewFolder();
        DialogRoute *route = nullptr;
        QTRY_VERIFY((route = windowDialog(QStringLiteral("new-folder"))) != nullptr);
        auto *name = tvmtest::byKey<SingleLineField>(route, QStringLiteral("name-input"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("From the form"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(folders->selected().name == QStringLiteral("From the form"),
                                 10000);
        Messenger *messenger = Messenger::of(view);
        QTRY_VERIFY(messenger->toast());
        QStringList texts;
        for (QLabel *label : messenger->toast()->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(AppContext::intl().folderCreated()), qPrintable(texts.join('|')));
        auto *open =
            tvmtest::byKey<QPushButton>(messenger->toast(), QStringLiteral("toast:action"));
        QCOMPARE(open->text(), AppContext::intl().open().toUpper());
        // Remembered before the page is left, because the drop-down belongs to that page and may
        // go with it.
        const QUuid made = folders->selected().id;
        // The folder chosen is a change to the new secret: opening the
        // folder asks first, and goes there once the change is discarded.
        open->click();
        DialogRoute *ask = nullptr;
        QTRY_VERIFY((ask = windowDialog(QStringLiteral("discard-changes"))) != nullptr);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(ask, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_COMPARE(AppContext::location(), FolderRoute(made).uri().toString());

        // A failure is shown, not dropped.
        goTo(allSecrets + QStringLiteral("/new/note"));
        QTRY_VERIFY((view = _window->findChild<NewSecretView *>()) != nullptr);
        const Summary before =
            tvmtest::byKey<FolderDropDown>(view, QStringLiteral("note:folder-input"))->selected();
        // Replaces the step that would open the dialog with one that returns an error at once, so
        // the failure needs neither a dialog nor a failing core.
        FolderDropDown::Services failing;
        failing.user = &user();
        failing.openNewFolder = [](QWidget *) -> QCoro::Task<std::optional<Result<Summary>>> {
            co_return Result<Summary>::ofError(
                std::make_exception_ptr(std::runtime_error("the folder could not be made")));
        };
        FolderDropDown lone(QStringLiteral("folder"), before, nullptr, failing, view);
        tvmtest::finish(lone.createNewFolder());
        QTRY_VERIFY2(bannerText().contains(QStringLiteral("folder could not be made")),
                     qPrintable(bannerText()));
        // The selection must be what it was before; a failure must not leave the drop-down without
        // a folder or with one that does not exist.
        QCOMPARE(lone.selected().id, before.id);
    }

    // The pages and the edit dialog show the forms of these types, never the
    // line of a type without a form.
    void formsOnEveryHost_data() {
        QTest::addColumn<int>("typeId");
        for (SecretType type :
             {SecretType::card, SecretType::bank, SecretType::identity, SecretType::totp,
              SecretType::pem, SecretType::file, SecretType::list})
            QTest::newRow(qPrintable(SecretTypeConvert::toSecretTypeName(type))) << int(type);
    }
    void formsOnEveryHost() {
        QFETCH(int, typeId);
        const SecretType type = SecretType(typeId);
        QTemporaryDir dir;
        // For card, identity and file this is a note and is replaced below, so that content and
        // type agree. One-time password and list get something to show as well; bank and
        // certificate use the sample.
        Secret content = sampleOf(type);
        if (type == SecretType::card) {
            content = Secret_Card{QStringLiteral("4111"), std::nullopt, QStringLiteral("123"),
                                  std::nullopt,           std::nullopt, {}};
        } else if (type == SecretType::identity) {
            content = Secret_Identity{IdentityKind::passport, QStringLiteral("X1"), std::nullopt,
                                      std::nullopt,           std::nullopt,         {}};
        } else if (type == SecretType::totp) {
            content = Secret_Totp{6,
                                  30,
                                  QStringLiteral("Issuer"),
                                  QStringLiteral("ada"),
                                  QStringLiteral("otpauth://totp/Issuer:ada?secret="
                                                 "JBSWY3DPEHPK3PXP&issuer=Issuer"),
                                  QStringLiteral("JBSWY3DPEHPK3PXP"),
                                  {}};
        } else if (type == SecretType::file) {
            QFile file(dir.filePath(QStringLiteral("hosted.txt")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("hosted");
            file.close();
            content =
                Secret_File{QStringLiteral("hosted.txt"), QString(), {}, 0, file.fileName(), {}};
        } else if (type == SecretType::list) {
            content = Secret_List{{Credential{QStringLiteral("k"), QStringLiteral("v")}}, {}};
        }
        const QString label = QStringLiteral("Hosted ") + SecretTypeConvert::toSecretTypeName(type);
        const QUuid id = create(made(label, content, type), defaultFolder());
        // Looks for both signs at once: the form is there, and the line that stands in for a
        // missing form is not. Used on the page, on the new-secret page and in the dialog.
        const auto hostsTheForm = [](QWidget *host) {
            return host->findChild<SecretForm *>() &&
                   !host->findChild<QWidget *>(QStringLiteral("secret:form-unavailable"));
        };

        ViewSecret *view = open(defaultFolder(), id);
        QVERIFY(hostsTheForm(view));
        QCOMPARE(view->content()->form()->mode(), SecretForm::Mode::view);
        // An edit with nothing changed is left at once by Escape.
        goTo(allSecrets);
        view = open(defaultFolder(), id, QStringLiteral("?edit"));
        QTRY_COMPARE(view->state(), ViewSecret::State::editing);
        view->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_COMPARE(view->state(), ViewSecret::State::viewing);
        QVERIFY(!windowDialog(QStringLiteral("discard-changes")));

        goTo(allSecrets + QStringLiteral("/new/") + SecretTypeConvert::toSecretTypeName(type));
        NewSecretView *created = nullptr;
        QTRY_VERIFY((created = _window->findChild<NewSecretView *>()) != nullptr &&
                    created->formType() == type);
        if (type == SecretType::totp) {
            // An authenticator comes from its address: the page offers the
            // import and no fields whose values would be lost.
            QVERIFY(!created->form());
            QVERIFY(tvmtest::byKey<QWidget>(created, QStringLiteral("new-secret:import")));
            QVERIFY(tvmtest::byKey<QWidget>(created, QStringLiteral("new-secret:cancel")));
            QVERIFY(!created->findChild<QLineEdit *>());
        } else {
            QVERIFY(hostsTheForm(created));
        }
        // So is a new secret with nothing typed, once the page shows.
        QTRY_VERIFY(created->isVisible());
        created->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(created, Qt::Key_Escape);
        QTRY_VERIFY(!AppContext::location().contains(QStringLiteral("/new/")));
        QVERIFY(!windowDialog(QStringLiteral("discard-changes")));
        goTo(allSecrets);

        // Empty until the dialog has closed, which keeps "not answered yet" apart from the answer
        // false.
        std::optional<bool> answer;
        // A coroutine lambda keeps its captures in the lambda object and not in the coroutine. The
        // object therefore has a name and lives as long as the task; called as a temporary it
        // would be gone at the first suspension.
        auto run = [&]() -> QCoro::Task<void> {
            const bool closed = co_await openEditSecretDialog(allSecrets, defaultFolder(),
                                                              read(defaultFolder(), id));
            answer = closed;
        };
        QCoro::Task<void> editing = run();
        DialogRoute *route = nullptr;
        QTRY_VERIFY((route = windowDialog(QStringLiteral("edit-secret"))) != nullptr);
        QTRY_VERIFY(route->findChild<SecretForm *>());
        QVERIFY(hostsTheForm(route));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(answer, std::optional<bool>(false));
        QVERIFY(!windowDialog(QStringLiteral("discard-changes")));
    }

    // The edit-secret dialog saves and closes with true; Cancel and the app
    // bar's back button answer false; it fills the window under its app bar
    // at every width.
    void editSecretDialog_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("767") << 767;
        QTest::newRow("768") << 768;
        QTest::newRow("1200") << 1200;
    }
    void editSecretDialog() {
        QFETCH(int, width);
        const QString frame = QStringLiteral("edit-secret:full-screen");
        // The window is shared with the other tests, so its width is put back at the end of this
        // one.
        _window->resize(width, 800);
        const QUuid id = create(login(QStringLiteral("Report row")), defaultFolder());
        // Read once and handed to all three openings. The two that are cancelled store nothing, so
        // the data is still current when the third one saves.
        const SecretData stored = read(defaultFolder(), id);

        std::optional<bool> answer;
        auto run = [&]() -> QCoro::Task<void> {
            const bool closed = co_await openEditSecretDialog(allSecrets, defaultFolder(), stored);
            answer = closed;
        };
        QCoro::Task<void> cancelled = run();
        QTRY_VERIFY(windowDialog(QStringLiteral("edit-secret")));
        DialogRoute *route = windowDialog(QStringLiteral("edit-secret"));
        QTRY_VERIFY(route->findChild<QWidget *>(frame));
        // The frame has to match the dialog's own size at each width. A layout that narrowed it in
        // a wide window would fail in the row of 1200 and perhaps pass at 767.
        QTRY_COMPARE(route->findChild<QWidget *>(frame)->size(), route->size());
        auto *bar = tvmtest::byKey<QWidget>(route, QStringLiteral("dialog-app-bar"));
        QTRY_VERIFY(bar->isVisible());
        QWidget *back = tvmtest::byKey<QWidget>(bar, QStringLiteral("back"));
        QTRY_VERIFY(back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_COMPARE(answer, std::optional<bool>(false));
        QTRY_VERIFY(!windowDialog(QStringLiteral("edit-secret")));

        // The answer of the previous opening is false as well, and without the reset the next wait
        // would be satisfied by it before the dialog had closed.
        answer.reset();
        QCoro::Task<void> backAgain = run();
        QTRY_VERIFY((route = windowDialog(QStringLiteral("edit-secret"))) != nullptr);
        SecretForm *form = nullptr;
        QTRY_VERIFY((form = route->findChild<SecretForm *>()) != nullptr);
        QCOMPARE(form->mode(), SecretForm::Mode::edit);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(form, QStringLiteral("form-cancel")),
                          Qt::LeftButton);
        QTRY_COMPARE(answer, std::optional<bool>(false));
        QTRY_VERIFY(!windowDialog(QStringLiteral("edit-secret")));

        answer.reset();
        QCoro::Task<void> saving = run();
        QTRY_VERIFY((route = windowDialog(QStringLiteral("edit-secret"))) != nullptr);
        QTRY_VERIFY((form = route->findChild<SecretForm *>()) != nullptr);
        // Hides the constant of the same name at the top within this function: here it is the
        // input field, not the text used to sign in.
        auto *password = tvmtest::byKey<QLineEdit>(form, QStringLiteral("login:password-input"));
        retype(password, QStringLiteral("rotated"));
        // Escape asks before the change is thrown away; keeping it goes on.
        password->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(password, Qt::Key_Escape);
        QTRY_VERIFY(windowDialog(QStringLiteral("discard-changes")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!windowDialog(QStringLiteral("discard-changes")));
        QTRY_COMPARE(QApplication::focusWidget(), password);
        // Keeping the changes closes the question alone; the edit dialog beneath it has to stay
        // open, so that the save below still goes through this form.
        QVERIFY(windowDialog(QStringLiteral("edit-secret")));
        QTest::mouseClick(tvmtest::byKey<QPushButton>(form, QStringLiteral("form-submit")),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answer, std::optional<bool>(true), 20000);
        QCOMPARE(read(defaultFolder(), id).secret.as<Secret_Account>()->password,
                 QStringLiteral("rotated"));
        _window->resize(1200, 800);
    }

    // Signed out, the dialog shows nothing and answers false.
    void editSecretDialogSignedOut() {
        const QUuid id = create(login(QStringLiteral("Last")), defaultFolder());
        const SecretData stored = read(defaultFolder(), id);
        // Taken before the sign-out, because defaultFolder() asks the user, who is gone
        // afterwards. The secret's data is read early for the same reason.
        const Summary folder = defaultFolder();
        finish(_model->signOut(false));
        // Finished directly, without a helper that operates a dialog: signed out, the call has to
        // answer by itself. If it opened the dialog after all, it would wait here for someone to
        // close it.
        QCOMPARE(finish(openEditSecretDialog(allSecrets, folder, stored)), false);
        QVERIFY(!windowDialog(QStringLiteral("edit-secret")));
    }
};

TVM_TEST_MAIN(ViewSecretTest)

} // namespace tst_view_secret
#include "tst_view_secret.moc"
