// The secret actions in a signed-in window against the real core library:
// the mutations with their list changes, navigation and toasts, file drops,
// rotations, the verification gate, the copy menu and its clipboard, the
// downloads, the authenticator import and the rotation and URL dialogs.

#include "AppModelFixture.h"
#include "Awaited.h"
#include "SignedInWindow.h"

#include "controls/AppBanner.h"
#include "navigation/OverlayLayer.h"
#include "dialogs/DialogScaffold.h"
#include "controls/LabeledSwitch.h"
#include "TaskProbe.h"
#include "controls/Messenger.h"
#include "dialogs/ConfirmWithWarning.h"
#include "controls/UserGuard.h"
#include "dialogs/FolderInfoDialog.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/messages/MessageDialogs.h"
#include "ffi/CoreLibError.h"
#include "ffi/api/types/FolderFlags.h"
#include "ffi/api/vcard/Vcard.h"
#include "forms/PassphraseField.h"
#include "forms/PassphraseForm.h"
#include "forms/PassphraseFormCell.h"
#include "forms/RotatePasswordForm.h"
#include "forms/UrlForm.h"
#include "forms/VerifyPassphraseForm.h"
#include "forms/dialogs/ConfirmDelete.h"
#include "forms/dialogs/ConfirmDeleteFolderDialog.h"
#include "forms/dialogs/ConfirmIdentity.h"
#include "forms/dialogs/NewFolderDialog.h"
#include "forms/dialogs/PasswordAssistantDialog.h"
#include "forms/dialogs/VerifyPasswordDialog.h"
#include "helpers/AppClipboard.h"
#include "icons/ContextMenuController.h"
#include "icons/CopyContextMenu.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppProvider.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/ListKeyRegistry.h"
#include "model/build/PackageData.h"
#include "model/preferences/ClipboardTimeout.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "navigation/RootNavigator.h"
#include "navigation/ViewSecretRoute.h"
#include "root/TolvenMarrisca.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/DocumentContextMenu.h"
#include "secret_actions/FileProgressStream.h"
#include "secret_actions/OtpImport.h"
#include "secret_actions/PasswordRotation.h"
#include "secret_actions/SecretActions.h"
#include "secret_actions/SecretDownloads.h"
#include "secret_actions/SecretGate.h"
#include "secret_actions/TotpWithoutUrl.h"
#include "secret_actions/dialogs/RotatePasswordDialog.h"
#include "secret_actions/dialogs/UrlDialog.h"
#include "onboarding/dialogs/AccountSetupDialog.h"
#include "onboarding/dialogs/ImportSecretsDialog.h"
#include "onboarding/dialogs/RestoreAccountDialog.h"
#include "secret_forms/dialogs/AddressNameDialog.h"
#include "secret_forms/dialogs/FileInfoDialog.h"
#include "secret_forms/dialogs/GroupMembersDialog.h"
#include "secret_forms/dialogs/ImagePreviewDialog.h"
#include "secret_forms/dialogs/RenameFieldDialog.h"
#include "secret_forms/dialogs/TypeChooserOpeners.h"
#include "secret_forms/fields/CustomField.h"
#include "secret_forms/fields/FileMetaData.h"
#include "settings/danger_zone/DangerZoneDialogs.h"
#include "settings/dialogs/AccountExportDialog.h"
#include "settings/dialogs/AccountInfoDialog.h"
#include "settings/dialogs/ExportFolderDialog.h"
#include "settings/dialogs/ExportSecretsDialog.h"
#include "settings/dialogs/ImportFolderDialog.h"
#include "settings/dialogs/RenameAccountDialog.h"
#include "settings/dialogs/RenameServerDialog.h"
#include "settings/dialogs/TimeTravelDialog.h"
#include "vault/dialogs/EditSecretDialog.h"
#include "shell/FileDropLayout.h"

#include "TestSupport.h"
#include "fakes/FakeAnimatedListState.h"
#include "fakes/FakeBarcodeScanner.h"
#include "fakes/FakeCoreStream.h"
#include "fakes/FakeFileDialogs.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "TestEntries.h"

namespace tst_secret_actions {

using tvmtest::AppModelFixture;
using tvmtest::finish;
using tvmtest::initialiseBridge;
using tvmtest::SignedInWindow;

namespace {

// The account of the whole run is made with this password in initTestCase, and the tests type it
// wherever a dialog checks the person's identity. A test that wants a refusal types other text, as
// deletionsSayAWrongPasswordAndShowTheirSteps does.
const QString password = QStringLiteral("correct horse battery staple");
// This string is both a router location and the list location handed to the secret actions. init
// goes here before each test row, so a comparison with it after an action says that the person was
// not moved.
const QString allSecrets = QStringLiteral("/all-secrets");
const QString totpUrl = QStringLiteral(
    "otpauth://totp/Example:alice@example.com?secret=JBFHX9CSUMMI2IFV&issuer=Example");

// Builds an unsaved secret; it has no id until the core library stores it. Kind and content are
// passed separately and nothing here compares them, so the caller must give a kind that matches
// the content. A flags value of 1 makes a secret that asks for verification before it opens, and 0
// leaves it open.
NewSecret secretOf(const QString &label, Secret content, SecretType kind,
                   std::vector<QString> tags = {}, uint32_t flags = 0) {
    NewSecret made;
    made.meta.kind = kind;
    made.meta.label = label;
    made.meta.flags = flags;
    made.meta.tags = std::move(tags);
    made.meta.lastUpdated = QStringLiteral("2024-01-01T00:00:00.000Z");
    made.secret = std::move(content);
    return made;
}

// The body follows from the label, so a test can tell which note it got: a note labelled "Clip"
// holds "text of Clip", the text clipboardTimeoutsAndTheAppLink expects on the clipboard.
NewSecret note(const QString &label, std::vector<QString> tags = {}, uint32_t flags = 0) {
    return secretOf(label, Secret(Secret_Note{QStringLiteral("text of ") + label, {}}),
                    SecretType::note, std::move(tags), flags);
}

// A custom field with no id. rotatingAFieldReplacesOnlyItsRow reads the saved secret back to learn
// the ids, because rotateCustomFieldPassword finds its row by id and not by label or position.
SecretRow passwordRow(const QString &label, const QString &value) {
    SecretRow row;
    row.meta.kind = SecretType::password;
    row.meta.label = label;
    row.secret = tvm::Box<Secret>(Secret(Secret_Password{value, std::nullopt, {}}));
    return row;
}

// Turns the type name in a data table back into the enum by comparing it with the name of each
// value. An unknown name throws, so a typing mistake in a table fails its row instead of testing
// some other type.
SecretType kindNamed(const QString &name) {
    for (SecretType type : tvm::enumValues<SecretType>()) {
        const std::string_view text = tvm::enumName(type);
        // The length is passed along because a string_view need not end in a null character.
        if (QString::fromLatin1(text.data(), qsizetype(text.size())) == name)
            return type;
    }
    throw std::invalid_argument("no such secret type");
}

// The secrets of the value tables, by name.
Secret sample(const QString &name) {
    // The samples differ in which optional parts are filled, since the copied text leaves out what
    // is missing. This one has just the two required numbers, so it gives two lines, while "bank5"
    // gives five.
    if (name == "bank2")
        return Secret(Secret_Bank{QStringLiteral("123"),
                                  QStringLiteral("456"),
                                  std::nullopt,
                                  std::nullopt,
                                  std::nullopt,
                                  {}});
    if (name == "bank5")
        return Secret(Secret_Bank{QStringLiteral("123"),
                                  QStringLiteral("456"),
                                  QStringLiteral("DE89"),
                                  QStringLiteral("SW1"),
                                  QStringLiteral("BIC1"),
                                  {}});
    // The IBAN is present but empty here, whereas the SWIFT code beside it is absent. Both must
    // disappear from the copied text, which leaves the Number, Routing and BIC lines.
    if (name == "bankEmptyIban")
        return Secret(Secret_Bank{QStringLiteral("123"),
                                  QStringLiteral("456"),
                                  QString(),
                                  std::nullopt,
                                  QStringLiteral("BIC1"),
                                  {}});
    if (name == "list")
        return Secret(Secret_List{{Credential{QStringLiteral("a"), QStringLiteral("1")},
                                   Credential{QStringLiteral("b"), QStringLiteral("2")}},
                                  {}});
    // Text outside Latin-1, to show that a download is written as UTF-8. The one credential must
    // come out as the line "é=日本".
    if (name == "wideList")
        return Secret(
            Secret_List{{Credential{QStringLiteral("é"), QString::fromUtf8("日本")}}, {}});
    if (name == "emptyList")
        return Secret(Secret_List{});
    if (name == "contact")
        return Secret(Secret_Contact{});
    if (name == "account")
        return Secret(Secret_Account{QStringLiteral("u"), QStringLiteral("pw"), std::nullopt, {}});
    if (name == "card")
        return Secret(Secret_Card{QStringLiteral("4111"),
                                  std::nullopt,
                                  QStringLiteral("123"),
                                  std::nullopt,
                                  std::nullopt,
                                  {}});
    if (name == "pem")
        return Secret(Secret_Pem{QStringLiteral("-----BEGIN X-----\n"), 1, {}});
    // A misspelt sample name stops the row here instead of quietly testing an empty secret.
    throw std::invalid_argument("no such sample");
}

// The open operation of a dialog route, given what it needs.
QCoro::Task<void> openByRoute(QPointer<QWidget> context, QPointer<User> owner, Summary folder,
                              QString route) {
    // The arguments are taken by value because the coroutine keeps its own copies across a
    // suspension, while references could outlive what they refer to. The QPointers turn null if
    // the window or the user is destroyed first, in which case nothing is opened.
    if (!context || !owner)
        co_return;
    if (route == "verify-password") {
        auto shown = co_await openVerifyPassword(context, false, owner);
        Q_UNUSED(shown)
    } else if (route == "delete-folder") {
        auto shown = co_await openDeleteFolderDialog(context, *owner, folder);
        Q_UNUSED(shown)
    } else if (route == "delete-secret") {
        // A deletion that finishes at once with an empty value, since the tests using this route
        // look at the dialog and do not carry the deletion out. The inner lambda is itself the
        // coroutine and is called on the spot; it captures nothing, so its frame refers to no
        // closure that has already gone.
        ConfirmDelete::Deletion nothing = [](ProgressCallback) {
            return []() -> QCoro::Task<QVariant> { co_return QVariant(); }();
        };
        auto shown = co_await openDeleteSecretDialog(context, QStringLiteral("Name"), nothing,
                                                     owner);
        Q_UNUSED(shown)
    } else if (route == "delete-server") {
        auto shown = co_await confirmDeleteServer(context);
        Q_UNUSED(shown)
    } else if (route == "revoke-device") {
        auto shown = co_await confirmRevokeDevice(context);
        Q_UNUSED(shown)
    } else if (route == "reset-preferences") {
        auto shown = co_await confirmResetPreferences(context);
        Q_UNUSED(shown)
    } else if (route == "new-folder") {
        auto shown = co_await openNewFolderDialog(context, *owner);
        Q_UNUSED(shown)
    } else if (route == "folder-info") {
        co_await openFolderInfo(folder);
    } else if (route == "account-info") {
        co_await openAccountInfo(AccountData{});
    } else if (route == "otp-url") {
        auto shown = co_await openOtpUrlDialog(context);
        Q_UNUSED(shown)
    } else if (route == "rotate-password") {
        auto shown = co_await openRotatePasswordDialog(context, QStringLiteral("old"),
                                                       QStringLiteral("Bank"), std::nullopt);
        Q_UNUSED(shown)
    } else if (route == "password-assistant") {
        auto shown = co_await openPasswordAssistant(context);
        Q_UNUSED(shown)
    } else {
        // The last branch takes each name not matched above, which is how "pin-assistant" arrives
        // here. A misspelt route would also open this dialog, and the test would then wait in vain
        // for a dialog under the misspelt name.
        auto shown = co_await openPinAssistant(context);
        Q_UNUSED(shown)
    }
}

// What the openers of the account's dialogs need besides the route.
struct GuardedArguments {
    QPointer<QWidget> context;
    QPointer<User> owner;
    Summary folder;
    SecretData secret;
    QByteArray png;
};

// The open operation of a dialog that belongs to the signed-in account.
QCoro::Task<void> openGuardedRoute(GuardedArguments a, QString route) {
    // Covers the routes that openByRoute does not know and hands the remaining names on to it, so
    // one data table can name dialogs from both. The call ends when the dialog closes, which is
    // why the test starts it detached and then looks for the dialog in the window.
    if (!a.context || !a.owner)
        co_return;
    User &owner = *a.owner;
    // The metadata describes the PNG of the arguments: its size is taken from the bytes
    // themselves, so the file-info and file-image dialogs are given a size that matches the
    // content.
    const FileMetaData file{QStringLiteral("scan.png"), QStringLiteral("image/png"),
                            quint64(a.png.size()), QByteArray("\x01\x02")};
    if (route == "import-secrets") {
        auto shown = co_await openImportSecretsDialog(owner);
        Q_UNUSED(shown)
    } else if (route == "export-secrets") {
        auto shown = co_await openExportSecretsDialog(owner);
        Q_UNUSED(shown)
    } else if (route == "export-authenticator") {
        auto shown = co_await openExportAuthenticatorDialog(owner);
        Q_UNUSED(shown)
    } else if (route == "import-folder") {
        auto shown = co_await openImportFolderDialog(owner);
        Q_UNUSED(shown)
    } else if (route == "export-folder") {
        auto shown = co_await openExportFolderDialog(owner, a.folder);
        Q_UNUSED(shown)
    } else if (route == "export-account") {
        auto shown = co_await openExportAccountDialog(owner);
        Q_UNUSED(shown)
    } else if (route == "restore-account") {
        // No file dialog of the platform: nothing here chooses a file.
        static FakeFileDialogs files;
        // Because it is static, the object behind this pointer exists until the program ends,
        // whatever the dialog still holds when the route is dismissed.
        auto shown = co_await openRestoreAccountDialog(owner, &files);
        Q_UNUSED(shown)
    } else if (route == "rename-server") {
        auto shown = co_await openRenameServerDialog(a.context, QStringLiteral("Home"));
        Q_UNUSED(shown)
    } else if (route == "server-url") {
        auto shown = co_await openServerUrlDialog(a.context);
        Q_UNUSED(shown)
    } else if (route == "rename-field") {
        auto shown = co_await openRenameFieldDialog(
            a.context, CustomField::newCustomField(QStringLiteral("Pin"), FieldType::Note));
        Q_UNUSED(shown)
    } else if (route == "address-name") {
        auto shown = co_await openAddressNameDialog(a.context);
        Q_UNUSED(shown)
    } else if (route == "file-info") {
        co_await openFileInfo(file);
    } else if (route == "file-image") {
        co_await openFileImageDialog(file, a.png);
    } else if (route == "file-missing") {
        co_await openFileMissingDialog(QStringLiteral("/nowhere/scan.png"),
                                       QStringLiteral("scan.png"));
    } else if (route == "rename-account") {
        const bool renamed = co_await openRenameAccountDialog();
        Q_UNUSED(renamed)
    } else if (route == "change-password") {
        co_await openChangePasswordDialog();
    } else if (route == "update-cipher") {
        co_await openUpdateCipherDialog();
    } else if (route == "compact-account") {
        co_await openCompactAccountDialog();
    } else if (route == "delete-account") {
        co_await openDeleteAccountDialog();
    } else if (route == "account-setup") {
        co_await openAccountSetupDialog();
    } else if (route == "system-messages") {
        co_await openSystemMessagesDialog();
    } else if (route == "secret-type") {
        auto shown = co_await openSecretTypeDialog(a.context);
        Q_UNUSED(shown)
    } else if (route == "contact-type") {
        auto shown = co_await openContactTypeDialog(a.context);
        Q_UNUSED(shown)
    } else if (route == "field-type") {
        auto shown = co_await openFieldTypeDialog(a.context);
        Q_UNUSED(shown)
    } else if (route == "group-members") {
        auto shown = co_await openGroupMembersDialog(a.context, {}, {});
        Q_UNUSED(shown)
    } else if (route == "edit-secret") {
        const bool saved = co_await openEditSecretDialog(allSecrets, a.folder, a.secret);
        Q_UNUSED(saved)
    } else if (route == "time-travel") {
        co_await openTimeTravelDialog(a.folder, EventLogData{}, allSecrets);
    } else {
        // Names not handled above go to the shorter list, whose own last branch opens the PIN
        // assistant.
        co_await openByRoute(a.context, a.owner, a.folder, route);
    }
}

// A yes-or-no confirmation of that route; answer: whether it answered.
QCoro::Task<void> confirmByRoute(QPointer<QWidget> context, QString route,
                                 std::shared_ptr<std::optional<bool>> answer) {
    // Reduces three confirmations with different answers to one question: did the person confirm?
    // The value inside the answer is not looked at. Revoking a device with the keys kept answers
    // false, for example, yet counts as a yes here. The target stays empty until the dialog has
    // closed, so a test can tell "not answered yet" from "answered no".
    if (route == "delete-server") {
        const auto pair = co_await confirmDeleteServer(context);
        *answer = pair.has_value();
    } else if (route == "revoke-device") {
        const std::optional<bool> yes = co_await confirmRevokeDevice(context);
        *answer = yes.has_value();
    } else {
        const std::optional<bool> yes = co_await confirmResetPreferences(context);
        *answer = yes.has_value();
    }
}

// Deletes the folder, or the secret when one is given, through its dialog.
QCoro::Task<void> deleteAndNote(QPointer<QWidget> context, QPointer<User> owner, Summary folder,
                                Summary home, std::optional<SecretData> secret,
                                std::shared_ptr<bool> ended) {
    // A given secret decides the path: it is deleted through deleteSecret from the home folder,
    // and without one the folder's dialog opens. The flag is set after the awaited call returns,
    // on a cancel as well as on a deletion, so it says that the dialog is over and not that
    // something was deleted.
    if (secret) {
        auto deleted = co_await deleteSecret(*owner, allSecrets, home, *secret);
        Q_UNUSED(deleted)
    } else {
        auto deleted = co_await openDeleteFolderDialog(context, *owner, folder);
        Q_UNUSED(deleted)
    }
    *ended = true;
}

// Opens the deletion dialog with a deletion supplied by the test, so that the steps it reports and
// the moment it ends are under the test's control. The name and the deletion are copies held by
// the coroutine, because the caller carries on while the dialog is open.
QCoro::Task<void> deleteSecretNamed(QPointer<QWidget> context, QPointer<User> owner, QString name,
                                    ConfirmDelete::Deletion deletion,
                                    std::shared_ptr<bool> ended) {
    auto deleted = co_await openDeleteSecretDialog(context, name, deletion, owner);
    Q_UNUSED(deleted)
    *ended = true;
}

// The password check of the core library failing as a whole, as a busy or
// broken account store does.
class FailingVerification : public CoreCalls {
public:
    // Just the password check is replaced; other calls keep the base class's behaviour. The
    // returned future carries an exception, which differs from a future holding false: false means
    // a wrong password, an exception means that the check could not be made. The dialog must show
    // the message given here.
    QFuture<bool> verifyPassword(User &, const QString &) override {
        return QtFuture::makeExceptionalFuture<bool>(
            std::make_exception_ptr(CoreLibError(QStringLiteral("The account store is busy."))));
    }
};

// Reports one step, then waits until released.
QCoro::Task<QVariant> reportThenWait(ProgressCallback report, std::shared_ptr<bool> release) {
    // The step is reported before the first suspension, so its text is handed over as soon as the
    // deletion starts. The coroutine then stays unfinished, which keeps the progress stage on
    // screen long enough for the test to read it.
    report(ProgressStep{QStringLiteral("Deleting scan.pdf..."), std::nullopt, std::nullopt});
    // Looks at the shared flag about every 10 milliseconds. Awaiting a timer gives control back to
    // the event loop between two looks, so the dialog can repaint and the test can go on. A plain
    // blocking loop would freeze both.
    while (!*release) {
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(10);
        co_await wait;
    }
    co_return QVariant(true);
}

// The object names in menu order, so a comparison checks the presence and the order of the items
// at once. An action without an object name would appear as an empty entry and make the comparison
// fail.
QStringList actionKeys(QMenu *menu) {
    QStringList keys;
    for (QAction *action : menu->actions())
        keys << action->objectName();
    return keys;
}

} // namespace

// Each test runs against one signed-in window and one account, created in initTestCase and kept
// until cleanupTestCase. Secrets and folders made by one test therefore remain for the next, so
// tests find their own secrets by id or unusual label and compare list changes rather than totals.
// init puts back the location, the verification preference and the messages before each row. Most
// actions wait for a dialog: a test starts them with probe or detached, drives the dialog by mouse
// and keys, then checks the result. Actions that need no answer are simply run with finish.
class SecretActionsTest : public QObject {
    Q_OBJECT

private:
    // Declared ahead of the window so that the translated texts outlive the widgets using them:
    // members are destroyed in reverse order.
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    std::unique_ptr<SignedInWindow> _app;
    // Borrowed from _app, as is the model below. Both pointers are set in initTestCase and hold as
    // long as _app does.
    TolvenMarrisca *_window = nullptr;
    AppModel *_model = nullptr;
    // One directory for all tests, removed with the test object. Names must differ between tests
    // and rows that write files, or one would find the file of another.
    QTemporaryDir _files;

    // Usable while someone is signed in. The reference belongs to the model and must not be kept
    // beyond a sign-out.
    User &user() { return *_model->user(); }
    // Returns a fresh copy on each call, so a test that holds one keeps the folder as it was at
    // that moment.
    Summary defaultFolder() { return user().folders().findDefaultSummary(); }
    Summary archiveFolder() { return *user().folders().archive(); }
    Summary contactsFolder() { return *user().folders().contact(); }

    // Finds the folder or creates it on first use. Several rows ask for it, and creating it each
    // time would leave more than one folder with the same name in the shared account.
    Summary workFolder() {
        for (const Summary &folder : user().folders().list())
            if (folder.name == QStringLiteral("Work"))
                return folder;
        return finish(user().createFolder(QStringLiteral("Work")));
    }

    // Stores a secret as set-up for a test. The final false keeps the app where it is: the tests
    // that omit this argument expect to land on the new secret, while those using this helper go
    // on to compare the location with the list they started from. A call that yields no id throws,
    // because the test could not continue without one.
    QUuid create(NewSecret made, const Summary &folder) {
        const std::optional<QUuid> id =
            finish(createSecret(user(), allSecrets, folder, {std::move(made)}, false));
        if (!id)
            throw std::runtime_error("the secret was not created");
        return *id;
    }

    // Reads the secret from the core library and not from a list in memory, so comparisons made
    // with it show what was really stored. It throws when the secret does not exist, which the
    // deletion test relies on.
    SecretData read(const Summary &folder, const QUuid &id) {
        return finish(tvmtest::awaited(user().account().readSecret(folder, id)));
    }

    // Takes the metadata from the stored secret, so that flags and kind are those the menu and the
    // verification gate would find on a listed row.
    Document documentOf(const Summary &folder, const QUuid &id) {
        const SecretData data = read(folder, id);
        return Document{folder.id, id, data.meta, {}};
    }

    // The router changes location on a later turn of the event loop, so this waits until the new
    // location is in force. Without the wait a test could begin on the page of the one before.
    void goTo(const QString &location) {
        AppContext::go(location);
        QTRY_COMPARE(AppContext::location(), location);
    }

    // Searches the window's children by object name, which is the route name, and gives null when
    // no such dialog is open. Dialogs are children of the window and not windows of their own, so
    // they are found here; accountDialogsStandInTheUserGuard checks that property.
    DialogRoute *windowDialog(const QString &name) {
        return _window->findChild<DialogRoute *>(name);
    }

    // Looks for the success toast alone and gives an empty string when there is none. An expected
    // empty text therefore means "no success toast", even if an error toast is showing.
    QString toastText() {
        QWidget *toast = _window->findChild<QWidget *>(QStringLiteral("toast:success"));
        return toast ? tvmtest::byKey<QLabel>(toast, QStringLiteral("message:text"))->text()
                     : QString();
    }
    // The counterpart for errors, kept apart so that a test states which kind of toast it expects
    // and cannot be satisfied by the other kind.
    QString errorToastText() {
        QWidget *toast = _window->findChild<QWidget *>(QStringLiteral("toast:error"));
        return toast ? tvmtest::byKey<QLabel>(toast, QStringLiteral("message:text"))->text()
                     : QString();
    }
    // The banner is where failures of the actions appear, so an empty text here is the tests' sign
    // that an action ended without a reported failure.
    QString bannerText() {
        QWidget *banner = Messenger::of(RootNavigator::main())->banner();
        return banner ? tvmtest::byKey<QLabel>(banner, QStringLiteral("message:text"))->text()
                      : QString();
    }
    // Without this, a message from the set-up or from the previous test could satisfy a check that
    // is meant for the action under test.
    void clearMessages() {
        if (Messenger *messenger = Messenger::of(RootNavigator::main())) {
            messenger->removeToast();
            messenger->removeBanner();
        }
    }

    // The focus goes to the field first, as it would for a person, and Return then submits the
    // form. Text already in the field is kept, so a second attempt has to clear it before typing.
    static void typeAndEnter(QWidget *field, const QString &text) {
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Answers the verify-password dialog: the password, or a cancel.
    void answerVerification(bool pass) {
        // The dialog opens some turns after the action that asks for it, so its presence is
        // awaited. A test calls this when it expects a prompt: if none comes, the wait runs out
        // and the check fails.
        QTRY_VERIFY(windowDialog(QStringLiteral("verify-password")));
        DialogRoute *route = windowDialog(QStringLiteral("verify-password"));
        if (!pass) {
            QTest::mouseClick(tvmtest::byKey<QWidget>(route, QStringLiteral("dialog-cancel")),
                              Qt::LeftButton);
        } else {
            auto *dialog = route->findChild<VerifyPasswordDialog *>();
            // The identity step and its password form are created after the dialog appears, so
            // both have to be awaited before the field can be reached.
            QTRY_VERIFY(dialog->identity() && dialog->identity()->passwordForm());
            typeAndEnter(dialog->identity()->passwordForm()->form()->cell()->passphraseField(),
                         password);
        }
        // Waits until the dialog is gone and therefore until the password has been checked. The
        // longer limit leaves room for that check, which the real core library performs.
        QTRY_VERIFY_WITH_TIMEOUT(!windowDialog(QStringLiteral("verify-password")), 10000);
    }

    // The preference belongs to the account, hence the address. With it on, opening asks for the
    // password even for a secret whose flags do not demand it. init switches it off before each
    // row, so a test that sets it need not undo it.
    void setVerifyAnySecret(bool on) {
        finish(user().preferences().security().passwordVerification().setEnabled(user().address(),
                                                                                 on));
    }

    // The menu of a listed document, as the list builds it.
    QMenu *menuFor(const Summary &folder, const Document &document,
                   const QString &location = allSecrets) {
        // Closes a menu left open by an earlier step, so that the new one is not confused with it.
        // The menu is built for the window but not shown; a test that needs it on screen calls
        // popup on it.
        ContextMenuController::instance().hide();
        ContextMenuRegion::MenuBuilder build =
            contextMenuBuilderForDocument(_window, user(), location, folder, document);
        return build(_window, QPoint(10, 10));
    }

    // Triggers the item directly, without opening the menu on screen. The key is the action's
    // object name, and it is printed when the item is missing, which tells which item was
    // expected.
    void trigger(QMenu *menu, const QString &key) {
        QAction *action = menu->findChild<QAction *>(key);
        QVERIFY2(action, qPrintable(key));
        action->trigger();
    }

    // A list that counts its animations, attached while it lives.
    struct Watched : FakeAnimatedListState {
        // Registers itself under the list's key, so that the actions find this object where they
        // would find the list on screen and report insertions and removals to it. The registry
        // holds its address, so the object must stay in one place.
        explicit Watched(ListKey watchedKey) : key(watchedKey) {
            ListKeyRegistry::global().attach(key, this);
        }
        // Detaches on destruction, also when a failed check leaves the test early. Otherwise the
        // registry would keep the address of an object that is gone.
        ~Watched() override { ListKeyRegistry::global().detach(key, this); }
        ListKey key;
    };
    // Held by a unique_ptr so that the registered address stays the same while the caller owns it.
    // Letting go of the pointer ends the watching.
    std::unique_ptr<Watched> watch(ListKey key) { return std::make_unique<Watched>(key); }

    // Returns the full path of a file in the temporary directory. The file object closes on
    // return, so the bytes have been handed to the system before the caller uses the path.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = _files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write a test file");
        file.write(bytes);
        return path;
    }

private slots:
    void initTestCase() {
        // Set ahead of the bridge, so that whatever reads the variable during start-up finds it
        // already in the environment.
        qputenv("TVM_KDF_PROFILE", "test");
        // The steps build on each other: the texts come first, then the core library and the
        // package data, and last the window that needs them. The checks compare English texts, so
        // the language is fixed here instead of being taken from the system.
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
        // Signs in once for the whole run. The model and window pointers below are valid from here
        // on, and no test may run before them.
        _app = std::make_unique<SignedInWindow>(QStringLiteral("Alice"), password);
        _model = _app->model;
        _window = _app->window.get();
    }

    void cleanupTestCase() {
        // Menus and fake file dialogs are global and could still refer to things of a test, so
        // they are let go first. The sign-out then happens while the window still exists, the
        // borrowed window pointer is dropped, and finally the window itself is destroyed.
        ContextMenuController::instance().hide();
        secret_actions::setFileDialogs(nullptr);
        if (_model && _model->user())
            finish(_model->signOut(false));
        _window = nullptr;
        _app.reset();
    }

    // Qt Test calls this before each data row, not once per test function. Leaving the previous
    // page comes first, and messages are cleared last so that anything shown by the earlier steps
    // goes too.
    void init() {
        goTo(allSecrets);
        setVerifyAnySecret(false);
        clearMessages();
    }

    // A stream's end decides: done answers the mutation, an error passes
    // through, an end without done fails; the subscription goes with it.
    void progressStreamOutcomes_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("failure");
        QTest::newRow("done") << "done"
                              << "";
        QTest::newRow("error") << "error"
                               << "disk full";
        // The expected text is the library's own constant, so the row follows a change of wording.
        QTest::newRow("end without done") << "end" << fileProgressNeverCompleted;
    }
    void progressStreamOutcomes() {
        QFETCH(QString, ending);
        QFETCH(QString, failure);
        // A stream driven by hand: the test decides which events arrive and how it ends, with no
        // core library behind it.
        FakeCoreStream<FileProgressEvent> fake;
        QStringList steps;
        SecretMeta meta;
        meta.label = QStringLiteral("Note");
        // The folder the caller assumes the secret will be in. It is a random id, so finding it in
        // the result shows that it was passed through and not filled in from elsewhere.
        const QUuid assumed = QUuid::createUuid();
        const QUuid secretId = QUuid::createUuid();
        // The listening begins with this call, because a QCoro task runs at once up to its first
        // suspension. The events fed next therefore reach it, although the task is not awaited
        // until later.
        auto task = listenFileProgressStream(
            &user(), fake.stream(), [&steps](const ProgressStep &step) { steps << step.text; },
            meta, assumed);
        fake.event(FileProgressEvent(FileProgressEvent_Write{QStringLiteral("a.txt")}));
        fake.event(FileProgressEvent(FileProgressEvent_Move{QStringLiteral("b.txt")}));
        fake.event(FileProgressEvent(FileProgressEvent_Delete{QStringLiteral("c.txt")}));
        // The final event names no folder, so the result must fall back on the assumed one. The
        // secret's id, in contrast, comes from the event and must be the one sent here.
        if (ending == "done")
            fake.event(FileProgressEvent(FileProgressEvent_Done{std::nullopt, secretId, {}}));
        else if (ending == "error")
            fake.error(failure);
        else
            fake.end();
        if (failure.isEmpty()) {
            const SecretMutation mutation = finish(std::move(task));
            QCOMPARE(mutation.folderId, assumed);
            QCOMPARE(mutation.secretId, secretId);
            QCOMPARE(mutation.meta.label, QStringLiteral("Note"));
        } else {
            // The failure arrives as an exception thrown by finish, with the stream's text
            // unchanged: "disk full" for the error row.
            try {
                finish(std::move(task));
                QFAIL("the reading did not fail");
            } catch (const std::runtime_error &error) {
                QCOMPARE(QString::fromUtf8(error.what()), failure);
            }
        }
        // Compared for all three endings, so steps that came before a failure must have been
        // reported as well, each with the text of its kind and in the order of the events.
        QCOMPARE(steps, QStringList({QStringLiteral("Encrypting a.txt..."),
                                     QStringLiteral("Moving b.txt..."),
                                     QStringLiteral("Deleting c.txt...")}));
        // Checked after success and after failure alike: a subscription left behind would still
        // call into a task that has ended.
        QVERIFY(!fake.listening());
    }

    // Every mutation against the real core: the counts reload (or not), the
    // list shown changes, where the person ends up and the toast.
    void mutations_data() {
        QTest::addColumn<QString>("op");
        // Whether the document counts must be loaded again. A changed comment leaves them as they
        // are, while the row with a new tag order expects a reload even though the set of tags is
        // the same.
        QTest::addColumn<bool>("countsReload");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("toast");
        QTest::newRow("create") << "create" << true << 1 << 0 << "Secret created";
        QTest::newRow("update comment only") << "comment" << false << 0 << 0 << "Secret updated";
        QTest::newRow("update tag order") << "tags" << true << 0 << 0 << "Secret updated";
        QTest::newRow("update moving folder") << "folder" << true << 0 << 1 << "Secret updated";
        // A deletion shows no success toast, so the expected text is empty. It differs in this
        // from the other rows.
        QTest::newRow("delete") << "delete" << true << 0 << 1 << "";
        QTest::newRow("archive") << "archive" << true << 0 << 1 << "Moved to archive";
        // The mirror image of the row above: archiving takes a secret out of the all-secrets list,
        // and restoring puts it back, so one row is added and none removed.
        QTest::newRow("unarchive") << "unarchive" << true << 1 << 0 << "Restored from archive";
        QTest::newRow("move") << "move" << true << 0 << 1 << "Secret moved to Work";
    }
    void mutations() {
        QFETCH(QString, op);
        QFETCH(bool, countsReload);
        QFETCH(int, added);
        QFETCH(int, removed);
        QFETCH(QString, toast);

        const Summary home = defaultFolder();
        const Summary work = workFolder();
        // The folder moves are watched on the home folder's own list.
        const bool onFolderList = op == "folder" || op == "move";
        const QString location =
            onFolderList ? QStringLiteral("/folders/") + home.id.toString(QUuid::WithoutBraces)
                         : allSecrets;
        const QString label = QStringLiteral("Row ") + op;
        QUuid id;
        // Two tags in a known order give the "tags" row something to swap. The "create" row makes
        // its secret later, as the operation under test.
        if (op != "create")
            id = create(note(label, {QStringLiteral("a"), QStringLiteral("b")}), home);
        // This row needs a secret that is already in the archive. Putting it there navigates and
        // shows a toast of its own, which is why the location is set and the messages are cleared
        // afterwards.
        if (op == "unarchive")
            QVERIFY(finish(archiveSecret(user(), allSecrets, home, read(home, id))));
        goTo(location);
        clearMessages();

        // Loads the list that is about to be watched, so that the operation changes a filled list.
        // It happens before the watching starts, and the set-up's secret is therefore not counted
        // as added.
        if (onFolderList)
            finish(user().documents().queryFolder(user(), home));
        else
            finish(user().documents().allSecrets().queryView(user()));
        const auto list = watch(onFolderList ? ListKey::folderList : ListKey::allSecretsList);
        // Created after the set-up, so that signals sent during the creation of the test's secret
        // are not taken for the operation's own.
        QSignalSpy counts(&user(), &User::documentCountChanged);

        QString expectedFolder;
        if (op == "create") {
            // Unlike the create helper, this call leaves out the last argument and so includes the
            // move to the new secret, which is checked below.
            const std::optional<QUuid> made =
                finish(createSecret(user(), location, home, {note(label)}));
            QVERIFY(made);
            id = *made;
            expectedFolder = home.id.toString(QUuid::WithoutBraces);
        } else if (op == "comment" || op == "tags" || op == "folder") {
            const SecretData loaded = read(home, id);
            // Starts as a save that changes nothing: same metadata, same content, same folder.
            // Each branch below then alters one part, so a difference in the outcome comes from
            // that part alone.
            UpdateSecretRequest request{&user(),     location,      home, loaded,
                                        loaded.meta, loaded.secret, home};
            if (op == "comment") {
                UserData data = loaded.secret.userData();
                data.comment = QStringLiteral("a new comment");
                request.secret = loaded.secret.withUserData(data);
            } else if (op == "tags") {
                // The secret was stored with the tags a, b; this saves them as b, a. The
                // comparison with the saved tags below would notice if the order were lost.
                request.meta.tags = {QStringLiteral("b"), QStringLiteral("a")};
            } else {
                request.destination = work;
            }
            const std::optional<SavedSecret> saved = finish(updateSecret(request));
            QVERIFY(saved);
            // The answer must name the folder where the secret now is: the work folder for the
            // move and the home folder otherwise.
            QCOMPARE(saved->folder.id, op == "folder" ? work.id : home.id);
            QCOMPARE(saved->secret.meta.tags, request.meta.tags);
            // Saved outside its page: no pass is left for a later opening.
            QVERIFY(!user().verifiedSecrets().holds(id));
        } else if (op == "delete") {
            // The deletion does not end until its dialog is answered, so it runs under a probe
            // while the test fills in the dialog. Waiting for it right here would block the steps
            // that let it finish.
            auto deleting = tvmtest::probe(deleteSecret(user(), location, home, read(home, id)));
            QTRY_VERIFY(windowDialog(QStringLiteral("delete-secret")));
            DialogRoute *confirm = windowDialog(QStringLiteral("delete-secret"));
            // The dialog first wants the secret's name typed exactly and then the password. The
            // identity step exists only after the name was accepted, hence the wait before the
            // second entry.
            typeAndEnter(tvmtest::byKey<QWidget>(confirm, QStringLiteral("name-input")), label);
            auto *dialog = confirm->findChild<ConfirmDelete *>();
            QTRY_VERIFY(dialog->identity() && dialog->identity()->passwordForm());
            typeAndEnter(dialog->identity()->passwordForm()->form()->cell()->passphraseField(),
                         password);
            QTRY_VERIFY_WITH_TIMEOUT(deleting->done, 10000);
            QVERIFY(!deleting->failed());
            QCOMPARE(*deleting->value, std::optional<bool>(true));
        } else if (op == "archive") {
            QVERIFY(finish(archiveSecret(user(), location, home, read(home, id))));
            expectedFolder = archiveFolder().id.toString(QUuid::WithoutBraces);
        } else if (op == "unarchive") {
            const Summary archive = archiveFolder();
            // The secret is read from the archive folder because it lies there after the set-up.
            // The operation brings it back to the home folder, so that is the folder expected in
            // the location.
            QVERIFY(finish(unarchiveSecret(user(), location, archive, read(archive, id))));
            expectedFolder = home.id.toString(QUuid::WithoutBraces);
        } else if (op == "move") {
            QVERIFY(finish(moveSecret(user(), location, home, work, read(home, id))));
            expectedFolder = work.id.toString(QUuid::WithoutBraces);
        }

        QTRY_COMPARE(toastText(), toast);
        if (countsReload)
            QTRY_VERIFY(counts.count() > 0);
        else {
            // That something does not happen can be seen only by giving it time: 200 milliseconds
            // pass before the counts are taken as untouched.
            QTest::qWait(200);
            QCOMPARE(counts.count(), 0);
        }
        QCOMPARE(list->added.size(), added);
        QCOMPARE(list->removed.size(), removed);
        // No expected folder means that the person stays on the list. That holds for the comment,
        // tag, folder and delete rows; the others end on the secret's own page.
        if (expectedFolder.isEmpty()) {
            QCOMPARE(AppContext::location(), location);
        } else {
            // Opened under the list it was shown in, in its folder.
            QTRY_VERIFY(AppContext::location().contains(id.toString(QUuid::WithoutBraces)));
            QVERIFY(AppContext::location().startsWith(onFolderList ? QStringLiteral("/folders/")
                                                                   : allSecrets));
            // The folder's id is looked for in the location when the watched list is a folder. For
            // "move" it must be the work folder and not the one the move began in. Under the
            // all-secrets list this condition is met without looking.
            QVERIFY2(AppContext::location().contains(expectedFolder) || !onFolderList,
                     qPrintable(AppContext::location()));
        }
        QCOMPARE(bannerText(), QString());
    }

    // A core failure on the stream shows in the banner: no list change, no
    // navigation, no toast.
    void aFailedMutationChangesNothing() {
        const Summary home = defaultFolder();
        const QUuid id = create(note(QStringLiteral("Doomed")), home);
        SecretData loaded = read(home, id);
        finish(user().documents().allSecrets().queryView(user()));
        const auto list = watch(ListKey::allSecretsList);
        // A folder the core library does not know.
        Summary missing = home;
        // A random id stands for a folder that does not exist. It is used as source and
        // destination, so the save fails in the core library and not in a check for a change of
        // folder.
        missing.id = QUuid::createUuid();
        const std::optional<SavedSecret> saved = finish(updateSecret(UpdateSecretRequest{
            &user(), allSecrets, missing, loaded, loaded.meta, loaded.secret, missing}));
        // The failure comes back as an empty result and not as an exception: the action has shown
        // the message itself, and the caller just learns that nothing was saved.
        QVERIFY(!saved);
        QTRY_VERIFY(!bannerText().isEmpty());
        QCOMPARE(toastText(), QString());
        QCOMPARE(AppContext::location(), allSecrets);
        QVERIFY(list->added.isEmpty() && list->removed.isEmpty());
        QVERIFY(!user().verifiedSecrets().holds(id));
    }

    // Several created secrets all reach the list; navigation only to the first.
    void createdSecretsAllReachTheList() {
        finish(user().documents().allSecrets().queryView(user()));
        const auto list = watch(ListKey::allSecretsList);
        // Three secrets in one call give one id, that of the first. All three must be reported to
        // the list, but the location can hold only one of them.
        const std::optional<QUuid> first =
            finish(createSecret(user(), allSecrets, defaultFolder(),
                                {note(QStringLiteral("Many 1")), note(QStringLiteral("Many 2")),
                                 note(QStringLiteral("Many 3"))}));
        QVERIFY(first);
        QCOMPARE(list->added.size(), 3);
        QTRY_VERIFY(AppContext::location().contains(first->toString(QUuid::WithoutBraces)));
        // The opened page used the pass: it asked nothing.
        QTRY_VERIFY(!user().verifiedSecrets().holds(*first));
        QVERIFY(!windowDialog(QStringLiteral("verify-password")));
    }

    void dropsOnFavorites_data() {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<int>("created");
        QTest::addColumn<QString>("failure");
        QTest::newRow("three files, three favourites")
            << QStringList{"file", "file", "file"} << 3 << "";
        // The directory is skipped without a message: one secret is created and the expected
        // failure text is empty.
        QTest::newRow("a directory and a file give one") << QStringList{"dir", "file"} << 1 << "";
        QTest::newRow("a vanished path is named, the rest are created")
            << QStringList{"file", "gone", "file"} << 2
            << "These files could not be read and were not added: gone-1.txt";
    }
    void dropsOnFavorites() {
        QFETCH(QStringList, kinds);
        QFETCH(int, created);
        QFETCH(QString, failure);
        // Dropping files depends on a registered upload function. Checking for it first makes a
        // missing registration visible as such and not as a drop without effect.
        QVERIFY(FileDropLayout::hasUploadHook());
        const QString favorites = QStringLiteral("/favorites");
        goTo(favorites);
        finish(user().documents().favorites().queryView(user()));
        // Earlier rows leave their favourites in the account, so the total is compared with the
        // number from before and not with a fixed one.
        const qsizetype before = user().documents().favorites().list().size();
        const auto list = watch(ListKey::favoritesList);
        QStringList paths;
        // The time in milliseconds makes the names differ from row to row, since the rows share
        // the temporary directory and the account.
        const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch());
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            if (kinds[i] == "file")
                paths << writeFile(QStringLiteral("drop-%1-%2.txt").arg(tag).arg(i), "content");
            else if (kinds[i] == "dir") {
                const QString dir = _files.filePath(QStringLiteral("folder-") + tag);
                QDir().mkpath(dir);
                paths << dir;
            } else
                paths << _files.filePath(QStringLiteral("gone-%1.txt").arg(i));
        }
        QString thrown;
        // A partial failure is thrown after the readable files were added. The text is caught here
        // so that the counts below can be checked in the failing row too.
        try {
            finish(uploadFiles(&user(), favorites, defaultFolder(), paths));
        } catch (const std::runtime_error &error) {
            thrown = QString::fromUtf8(error.what());
        }
        QCOMPARE(thrown, failure);
        QCOMPARE(list->added.size(), created);
        QCOMPARE(user().documents().favorites().list().size(), before + created);
        // Files uploaded while the favourites are shown must be favourites themselves, or they
        // would not belong in the list they were dropped on.
        for (const auto &row : user().documents().favorites().list())
            QVERIFY(row->document().meta.favorite);
        QCOMPARE(AppContext::location(), favorites);
    }

    // A file dropped on a signed-in page goes through the registered hook.
    void aDropOnThePageCreatesAFileSecret() {
        finish(user().documents().allSecrets().queryView(user()));
        const auto list = watch(ListKey::allSecretsList);
        // A separate drop area on the main navigator, so the events go to a widget of known size.
        // It receives the events directly, because a drag by the system cannot be started from
        // here.
        auto *zone = new FileDropLayout(new QWidget, RootNavigator::main());
        zone->resize(200, 200);
        zone->show();
        QMimeData data;
        // Both events below keep a pointer to this object and do not copy it, so it has to exist
        // until the second one has been handled.
        data.setUrls({QUrl::fromLocalFile(writeFile(QStringLiteral("dropped.pdf"), "%PDF"))});
        const QPoint at(100, 100);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &enter);
        // A drag must be accepted on entering before a drop may follow; a refused one would end
        // there.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &drop);
        // The drop event returns at once and the secret is created afterwards, so the list change
        // has to be awaited.
        QTRY_COMPARE_WITH_TIMEOUT(list->added.size(), 1, 10000);
        const auto &rows = user().documents().allSecrets().list();
        QVERIFY(std::any_of(rows.begin(), rows.end(), [](const MemoryDocumentPtr &row) {
            // The name of the file becomes the label, and the secret is of the file kind. It must
            // not be a favourite here, in contrast to a drop made on the favourites page.
            return row->document().meta.label == QStringLiteral("dropped.pdf") &&
                   row->document().meta.kind == SecretType::file && !row->document().meta.favorite;
        }));
        // A failure could still be reported after the list has changed, so a short wait comes
        // before the banner is checked.
        QTest::qWait(100);
        QCOMPARE(bannerText(), QString());
        delete zone;
    }

    // Rotating a login keeps everything but the password, its last-update
    // time included (the metadata goes unchanged); the save is an edit, and
    // the toast confirms it.
    void rotatingALoginKeepsItsFields() {
        const Summary home = defaultFolder();
        // A custom field and a comment are the parts most easily lost when a secret is rebuilt
        // around a new password, so both are present to be compared afterwards.
        UserData data;
        data.fields = {passwordRow(QStringLiteral("PIN"), QStringLiteral("1234"))};
        data.comment = QStringLiteral("keep me");
        const QUuid id =
            create(secretOf(QStringLiteral("Mail"),
                            Secret(Secret_Account{QStringLiteral("alice"), QStringLiteral("old"),
                                                  QStringLiteral("https://mail.example"), data}),
                            SecretType::account, {QStringLiteral("web")}, 0),
                   home);
        const SecretData before = read(home, id);
        auto rotating = tvmtest::probe(rotateLoginPassword(user(), allSecrets, home, before));
        QTRY_VERIFY_WITH_TIMEOUT(windowDialog(QStringLiteral("rotate-password")), 10000);
        DialogRoute *dialog = windowDialog(QStringLiteral("rotate-password"));
        // A login has an address, so the dialog offers the website row. The field rotation below
        // checks the opposite case.
        QVERIFY(tvmtest::byKey<QWidget>(dialog, QStringLiteral("website-cell")));
        // Submits without touching the form, which accepts the suggested password. The answer of
        // 16 characters checked below is that suggestion.
        QTest::mouseClick(tvmtest::byKey<QPushButton>(dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(rotating->done, 10000);
        QVERIFY(!rotating->failed());
        const std::optional<RotatedPassword> rotated = *rotating->value;
        QVERIFY(rotated);
        QCOMPARE(rotated->password.size(), 16);
        QTRY_COMPARE(toastText(), QStringLiteral("Password rotated"));

        const SecretData after = read(home, id);
        // The conversion gives null when the content is of another kind, so the check after it
        // also shows that the rotation left a login a login.
        const auto *account = after.secret.as<Secret_Account>();
        QVERIFY(account);
        QCOMPARE(account->password, rotated->password);
        QCOMPARE(account->account, QStringLiteral("alice"));
        QCOMPARE(account->url, std::optional<QString>(QStringLiteral("https://mail.example")));
        QCOMPARE(account->userData, before.secret.userData());
        QCOMPARE(after.meta.label, before.meta.label);
        QCOMPARE(after.meta.tags, before.meta.tags);
        QCOMPARE(after.meta.flags, before.meta.flags);
        QCOMPARE(after.meta.favorite, before.meta.favorite);
        QCOMPARE(after.meta.lastUpdated, before.meta.lastUpdated);
    }

    // A field rotation replaces only its own row, in place.
    void rotatingAFieldReplacesOnlyItsRow() {
        const Summary home = defaultFolder();
        UserData data;
        // Three fields with the one to rotate in the middle: a replacement that removed the row
        // and appended a new one, or changed a neighbour, would show in the comparisons below.
        data.fields = {passwordRow(QStringLiteral("First"), QStringLiteral("one")),
                       passwordRow(QStringLiteral("Second"), QStringLiteral("two")),
                       passwordRow(QStringLiteral("Third"), QStringLiteral("three"))};
        const QUuid id =
            create(secretOf(QStringLiteral("Fields"),
                            Secret(Secret_Note{QStringLiteral("body"), data}), SecretType::note),
                   home);
        const SecretData before = read(home, id);
        const std::vector<SecretRow> rows = before.secret.userData().fields;
        QCOMPARE(rows.size(), size_t(3));
        // The id is optional and is dereferenced just below, so its presence is checked first. It
        // was not set by the test; it came with the saved secret.
        QVERIFY(rows[1].id);
        auto rotating = tvmtest::probe(
            rotateCustomFieldPassword(user(), allSecrets, home, before, *rows[1].id));
        QTRY_VERIFY_WITH_TIMEOUT(windowDialog(QStringLiteral("rotate-password")), 10000);
        DialogRoute *dialog = windowDialog(QStringLiteral("rotate-password"));
        // No website for a field.
        QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("website-cell")));
        QTest::mouseClick(tvmtest::byKey<QPushButton>(dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(rotating->done, 10000);
        QVERIFY(*rotating->value);
        const QString rotated = (*rotating->value)->password;

        // Reads the secret again, so the rows compared are those stored. The outer two must be
        // equal in full, while the middle one keeps its id and label and has the new password.
        const std::vector<SecretRow> after = read(home, id).secret.userData().fields;
        QCOMPARE(after.size(), size_t(3));
        QCOMPARE(after[0], rows[0]);
        QCOMPARE(after[2], rows[2]);
        QCOMPARE(after[1].id, rows[1].id);
        QCOMPARE(after[1].meta.label, QStringLiteral("Second"));
        QCOMPARE(after[1].secret->as<Secret_Password>()->password, rotated);
    }

    void rotatingAMissingFieldSavesNothing() {
        const Summary home = defaultFolder();
        const QUuid id = create(note(QStringLiteral("No fields")), home);
        const SecretData before = read(home, id);
        // No row has this id, so the call must end by itself without opening a dialog. That is why
        // it can be run to its end directly, while the other rotations need a probe.
        const std::optional<RotatedPassword> rotated = finish(
            rotateCustomFieldPassword(user(), allSecrets, home, before, QStringLiteral("nope")));
        QVERIFY(!rotated);
        QTRY_VERIFY(!bannerText().isEmpty());
        QVERIFY(!windowDialog(QStringLiteral("rotate-password")));
        // The whole stored secret is compared, which covers the metadata as well as the content.
        QCOMPARE(read(home, id), before);
    }

    // The gate by the secret's flag and the account preference, and the
    // person's answer: asked, opened, and the one-shot pass left behind.
    // Archive, unarchive and move open a secret that asks for verification
    // where it lands without asking again; the page uses the pass.
    void relocationsLandWithoutAskingAgain_data() {
        QTest::addColumn<QString>("op");
        QTest::newRow("archive") << "archive";
        QTest::newRow("unarchive") << "unarchive";
        QTest::newRow("move") << "move";
    }
    void relocationsLandWithoutAskingAgain() {
        QFETCH(QString, op);
        const Summary home = defaultFolder();
        const Summary work = workFolder();
        // The flag value 1 makes this a secret that asks for the password when opened. Without it,
        // the absence of a prompt below would prove nothing.
        const QUuid id = create(note(QStringLiteral("Guarded ") + op, {}, 1), home);
        if (op == "unarchive") {
            QVERIFY(finish(archiveSecret(user(), allSecrets, home, read(home, id))));
            // The set-up's own archiving opens the secret's page. Waiting for that page before
            // leaving it lets its pass be used up, so it cannot be mistaken for the one left by
            // the restoring that follows.
            QTRY_VERIFY(_window->findChild<QWidget *>(QStringLiteral("view-secret")));
            goTo(allSecrets);
        }
        bool done = false;
        if (op == "archive")
            done = finish(archiveSecret(user(), allSecrets, home, read(home, id)));
        else if (op == "unarchive")
            done = finish(unarchiveSecret(user(), allSecrets, archiveFolder(),
                                          read(archiveFolder(), id)));
        else
            done = finish(moveSecret(user(), allSecrets, home, work, read(home, id)));
        QVERIFY(done);
        QTRY_VERIFY(AppContext::location().contains(id.toString(QUuid::WithoutBraces)));
        // The pass has to be gone at the end because the page consumed it, so the page is awaited
        // first. A prompt might appear a little later, hence the short wait before looking for
        // one.
        QTRY_VERIFY(_window->findChild<QWidget *>(QStringLiteral("view-secret")));
        QTest::qWait(100);
        QVERIFY(!windowDialog(QStringLiteral("verify-password")));
        QVERIFY(!user().verifiedSecrets().holds(id));
    }

    // A save made outside the secret's page (the edit-secret dialog, a
    // rotation) leaves no pass: opening the secret directly still asks.
    void aSaveOutsideThePageLeavesNoPass() {
        const Summary home = defaultFolder();
        const QUuid id = create(note(QStringLiteral("Saved elsewhere"), {}, 1), home);
        const SecretData loaded = read(home, id);
        UpdateSecretRequest request{&user(), allSecrets, home, loaded,
                                    loaded.meta, loaded.secret, home};
        // Saves through the quiet variant with an unchanged request; what matters is that saving
        // alone leaves nothing behind that would open the secret later.
        QVERIFY(finish(updateSecretQuiet(request)));
        QVERIFY(!user().verifiedSecrets().holds(id));
        // Goes to the page by its location and not through viewSecret, so the gate in front of the
        // list is not involved and the page itself has to ask. Cancelling there leads back to the
        // list.
        AppContext::go(secret_actions::viewLocation(allSecrets, id, home.id));
        answerVerification(false);
        QTRY_COMPARE(AppContext::location(), allSecrets);
    }

    // Every open operation removes the stale error banner and closes open
    // menus before its dialog shows, under the route name of its kind.
    void openOperationsClearTheStaleBanner_data() {
        QTest::addColumn<QString>("route");
        // The row names are the route names as well: the test opens a dialog by this name and then
        // looks for it in the window under the same one.
        for (const char *route :
             {"verify-password", "delete-folder", "delete-secret", "delete-server",
              "revoke-device", "reset-preferences", "new-folder", "folder-info", "account-info",
              "otp-url", "rotate-password", "password-assistant", "pin-assistant"})
            QTest::newRow(route) << QString::fromLatin1(route);
    }
    void openOperationsClearTheStaleBanner() {
        QFETCH(QString, route);
        AppBanner::showErrorMessage(QStringLiteral("A stale failure"));
        QTRY_COMPARE(bannerText(), QStringLiteral("A stale failure"));
        // The menu is built for a real stored secret, so that it is of the kind a person would
        // have open over the list when a dialog appears.
        QMenu *menu = menuFor(defaultFolder(), documentOf(defaultFolder(),
                                                          create(note(QStringLiteral("Menu ") +
                                                                      route),
                                                                 defaultFolder())));
        menu->popup(_window->mapToGlobal(QPoint(40, 40)));
        // Checked so that the later test for a hidden menu means something: a menu that was never
        // shown would pass it too.
        QTRY_VERIFY(menu->isVisible());

        // Started without waiting, because the operation does not end before its dialog closes.
        // Dismissing the dialogs at the end of the test is what lets it finish.
        detached(openByRoute(_window, &user(), defaultFolder(), route),
                 QStringLiteral("open a dialog"));
        QTRY_VERIFY_WITH_TIMEOUT(windowDialog(route), 10000);
        QCOMPARE(bannerText(), QString());
        QVERIFY(!menu->isVisible());
        RootNavigator::main()->dismissAllDialogs();
        QTRY_VERIFY(!windowDialog(route));
    }

    // The openers put their dialogs on the main navigator's dialog layer:
    // Escape and a tap outside cancel, Enter submits, nothing closes the
    // new-folder dialog while it creates, and a sign-out's dismissal answers.
    void openersUseTheDialogLayer() {
        // The cases run one after another on the same layer, and the count is compared with zero
        // in between, so a dialog that stays behind is noticed near its cause.
        RootNavigator &navigator = *RootNavigator::main();
        OverlayLayer &layer = *navigator.dialogLayer();
        const auto route = [&](const QString &name) {
            return layer.findChild<DialogRoute *>(name);
        };

        auto escaped = tvmtest::probe(openNewFolderDialog(&navigator, user()));
        QTRY_VERIFY(route(QStringLiteral("new-folder")));
        QVERIFY(route(QStringLiteral("new-folder"))->findChild<NewFolderDialog *>());
        QTest::keyClick(route(QStringLiteral("new-folder")), Qt::Key_Escape);
        QTRY_VERIFY(escaped->done);
        // There are two levels here: the outer value says that the task returned without failing,
        // the inner one holds the person's answer and is empty after a cancel.
        QVERIFY(escaped->value && !escaped->value->has_value());
        QCOMPARE(layer.count(), 0);

        auto outside = tvmtest::probe(openNewFolderDialog(&navigator, user()));
        QTRY_VERIFY(route(QStringLiteral("new-folder")));
        auto *scaffold = route(QStringLiteral("new-folder"))->findChild<DialogScaffold *>();
        QVERIFY(scaffold);
        // The scaffold fills the dialog's whole area, and a point 4 pixels from its corner lies
        // beside the card in the middle, so the click counts as one outside.
        QTest::mouseClick(scaffold, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(outside->done);
        QVERIFY(outside->value && !outside->value->has_value());

        auto created = tvmtest::probe(openNewFolderDialog(&navigator, user()));
        QTRY_VERIFY(route(QStringLiteral("new-folder")));
        auto *dialog = route(QStringLiteral("new-folder"))->findChild<NewFolderDialog *>();
        auto *field = tvmtest::byKey<SingleLineField>(dialog, QStringLiteral("name-input"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Layered"));
        QTest::keyClick(field, Qt::Key_Return);
        // Waits until the creation is under way, because Escape and the outside click below must
        // meet the dialog in just this state. Before it, both of them would cancel.
        QTRY_VERIFY(dialog->isCreating());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mouseClick(scaffold =
                              route(QStringLiteral("new-folder"))->findChild<DialogScaffold *>(),
                          Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(route(QStringLiteral("new-folder")));
        QTRY_VERIFY_WITH_TIMEOUT(created->done, 10000);
        // Three levels are checked in turn: the task returned, the dialog was not cancelled, and
        // the creation succeeded. Only after that may the folder's name be read.
        QVERIFY(created->value && created->value->has_value() && (*created->value)->hasValue());
        QCOMPARE((*created->value)->value().name, QStringLiteral("Layered"));
        QCOMPARE(layer.count(), 0);

        auto confirmed = tvmtest::probe(confirmRevokeDevice(&navigator));
        QTRY_VERIFY(route(QStringLiteral("revoke-device")));
        QTest::mouseClick(tvmtest::byKey<QPushButton>(route(QStringLiteral("revoke-device")),
                                                      QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_VERIFY(confirmed->done);
        // Confirmed with the account's keys renewed, as the dialog offers.
        QVERIFY(confirmed->value && *confirmed->value == std::optional(true));
        // The renewal switched off: revoked all the same, the keys kept.
        auto keptKeys = tvmtest::probe(confirmRevokeDevice(&navigator));
        QTRY_VERIFY(route(QStringLiteral("revoke-device")));
        // Switching the renewal off changes the answer from true to false. Both are confirmations;
        // a dismissed dialog would give an empty answer, so callers must keep false and empty
        // apart.
        auto *renew = tvmtest::byKey<LabeledSwitch>(route(QStringLiteral("revoke-device")),
                                                    QStringLiteral("revoke-device-renew-keys"));
        QTest::mouseClick(renew, Qt::LeftButton);
        QVERIFY(!renew->value());
        QTest::mouseClick(tvmtest::byKey<QPushButton>(route(QStringLiteral("revoke-device")),
                                                      QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        QTRY_VERIFY(keptKeys->done);
        QVERIFY(keptKeys->value && *keptKeys->value == std::optional(false));

        auto dismissed = tvmtest::probe(confirmDeleteServer(&navigator));
        QTRY_VERIFY(route(QStringLiteral("delete-server")));
        // This is how open dialogs are closed at a sign-out. The waiting opener must still get its
        // answer, an empty one, or its coroutine would remain suspended.
        navigator.dismissAllDialogs();
        QTRY_VERIFY(dismissed->done);
        QVERIFY(dismissed->value && !dismissed->value->has_value());
        QCOMPARE(layer.count(), 0);
    }

    // Enter confirms nothing in the yes-or-no confirmations (wherever the
    // dialog put the focus when it opened); their button does.
    void enterDoesNotConfirm_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("delete-server") << "delete-server";
        QTest::newRow("revoke-device") << "revoke-device";
        QTest::newRow("reset-preferences") << "reset-preferences";
    }
    void enterDoesNotConfirm() {
        QFETCH(QString, route);
        // Shared with the detached coroutine, which may write to it after the lines here have
        // moved on. It remains empty until the dialog has been answered.
        auto answer = std::make_shared<std::optional<bool>>();
        detached(confirmByRoute(_window, route, answer), QStringLiteral("confirm"));
        QTRY_VERIFY(windowDialog(route));
        DialogRoute *dialog = windowDialog(route);
        auto *submit = tvmtest::byKey<QPushButton>(dialog, QStringLiteral("dialog-submit"));
        // The key goes to whatever has the focus, as from a real keyboard, and to the dialog
        // itself if nothing has it. Both Enter keys are tried, since Qt reports them as different
        // keys.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                        Qt::Key_Return);
        QTest::keyClick(dialog, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::qWait(50);
        QVERIFY(windowDialog(route));
        QVERIFY(!answer->has_value());
        // Shows that the dialog was still able to answer: a confirmation that ignored Enter
        // because it was stuck would fail here.
        QTest::mouseClick(submit, Qt::LeftButton);
        QTRY_COMPARE(*answer, std::optional<bool>(true));
        QTRY_VERIFY(!windowDialog(route));
    }

    // Enter presses the button the person moved to with Tab: Cancel
    // answers no, the confirming button yes.
    void enterPressesTheButtonTabbedTo_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("yes");
        for (const char *route : {"delete-server", "revoke-device", "reset-preferences"}) {
            // Each confirmation gets two rows, one per button. The "yes" column is what
            // confirmByRoute stores: false after Cancel, true after the confirming button.
            QTest::addRow("%s cancel", route) << route << "dialog-cancel" << false;
            QTest::addRow("%s submit", route) << route << "dialog-submit" << true;
        }
    }
    void enterPressesTheButtonTabbedTo() {
        QFETCH(QString, route);
        QFETCH(QString, button);
        QFETCH(bool, yes);
        // Keys go to the active window: the main one, not a menu an earlier
        // test left behind.
        QApplication::setActiveWindow(_window);
        QVERIFY(QTest::qWaitForWindowActive(_window));
        auto answer = std::make_shared<std::optional<bool>>();
        detached(confirmByRoute(_window, route, answer), QStringLiteral("confirm"));
        QTRY_VERIFY(windowDialog(route));
        DialogRoute *dialog = windowDialog(route);
        auto *target = tvmtest::byKey<QPushButton>(dialog, button);
        QVERIFY(target);
        // At least one Tab: where the dialog put the focus is no choice.
        for (int presses = 0; presses < 10; ++presses) {
            // The key is sent to the widget that has the focus at that moment, so each press moves
            // on from where the last one ended. Ten presses are the limit; if the button has not
            // been reached by then, the comparison after the loop fails.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                            Qt::Key_Tab);
            if (QApplication::focusWidget() == target)
                break;
        }
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Return);
        // Cancel must give false, which is not the same as the empty value the answer starts with:
        // the dialog has closed and said no.
        QTRY_COMPARE(*answer, std::optional<bool>(yes));
        QTRY_VERIFY(!windowDialog(route));
    }

    // A wrong password in the deletion's identity step says so in the
    // dialog's error line and deletes nothing; the right one deletes, showing
    // the steps: the folder's fixed text, the secret's own file steps.
    void deletionsSayAWrongPasswordAndShowTheirSteps_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << true;
        QTest::newRow("secret") << false;
    }
    void deletionsSayAWrongPasswordAndShowTheirSteps() {
        QFETCH(bool, folder);
        const QString name = folder ? QStringLiteral("Doomed folder") : QStringLiteral("Doomed");
        const Summary home = defaultFolder();
        Summary doomedFolder;
        QUuid doomedSecret;
        if (folder)
            doomedFolder = finish(user().createFolder(name));
        else
            doomedSecret = create(note(name), home);
        auto ended = std::make_shared<bool>(false);
        std::optional<SecretData> secret;
        // The content is read while the secret still exists, because the deletion is handed the
        // loaded secret and not just its id.
        if (!folder)
            secret = read(home, doomedSecret);
        detached(deleteAndNote(_window, &user(), doomedFolder, home, secret, ended),
                 QStringLiteral("delete"));
        const QString route = folder ? QStringLiteral("delete-folder")
                                     : QStringLiteral("delete-secret");
        QTRY_VERIFY(windowDialog(route));
        DialogRoute *dialog = windowDialog(route);
        typeAndEnter(tvmtest::byKey<QWidget>(dialog, QStringLiteral("name-input")), name);
        auto *confirm = dialog->findChild<ConfirmDelete *>();
        QTRY_VERIFY(confirm->identity() && confirm->identity()->passwordForm());
        QWidget *field = confirm->identity()->passwordForm()->form()->cell()->passphraseField();
        // The name has been accepted by now, so this refusal can come from the password alone.
        typeAndEnter(field, QStringLiteral("not the password"));
        // The dialog's own error line says so; the dialog stays, nothing
        // deleted.
        QTRY_VERIFY(tvmtest::shown(confirm, QStringLiteral("dialog-banner")));
        QCOMPARE(tvmtest::byKey<QLabel>(confirm, QStringLiteral("dialog-banner:text"))->text(),
                 QStringLiteral("Password is not correct"));
        // The dialog has to remain at the identity step, so that the person can try again without
        // typing the name once more.
        QCOMPARE(confirm->stage(), ConfirmDelete::Stage::identity);
        QVERIFY(windowDialog(route));
        // The refused text is still in the field, and typing appends to it. Without clearing, the
        // second attempt would be wrong as well.
        static_cast<QLineEdit *>(field)->clear();
        typeAndEnter(field, password);
        QTRY_VERIFY(confirm->progressLabel());
        // The label starts with a fixed text chosen by what is being deleted; steps reported by
        // the deletion may take its place later.
        QCOMPARE(confirm->progressLabel()->text(), folder
                                                       ? QStringLiteral("Deleting folder...")
                                                       : QStringLiteral("Deleting secret..."));
        // Both outcomes are checked in the account itself: the folder is missing from the list,
        // and reading the secret fails.
        QTRY_VERIFY_WITH_TIMEOUT(*ended, 10000);
        if (folder)
            QVERIFY(std::none_of(user().folders().list().begin(), user().folders().list().end(),
                                 [&](const Summary &f) { return f.id == doomedFolder.id; }));
        else
            QVERIFY_THROWS_EXCEPTION(std::exception, read(home, doomedSecret));
    }

    // A password check that fails in the core library says what failed,
    // once, in the deletion's dialog: the page under it shows nothing, and no
    // "Password is not correct" hides the failure. The dialog stays.
    void aFailingCheckIsSaidOnceInTheDialog_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << true;
        QTest::newRow("secret") << false;
    }
    void aFailingCheckIsSaidOnceInTheDialog() {
        QFETCH(bool, folder);
        const QString name = folder ? QStringLiteral("Kept folder") : QStringLiteral("Kept");
        const Summary home = defaultFolder();
        Summary keptFolder;
        std::optional<SecretData> secret;
        if (folder)
            keptFolder = finish(user().createFolder(name));
        else
            secret = read(home, create(note(name), home));
        auto ended = std::make_shared<bool>(false);
        detached(deleteAndNote(_window, &user(), keptFolder, home, secret, ended),
                 QStringLiteral("delete"));
        const QString route =
            folder ? QStringLiteral("delete-folder") : QStringLiteral("delete-secret");
        QTRY_VERIFY(windowDialog(route));
        DialogRoute *dialog = windowDialog(route);
        typeAndEnter(tvmtest::byKey<QWidget>(dialog, QStringLiteral("name-input")), name);
        auto *confirm = dialog->findChild<ConfirmDelete *>();
        QTRY_VERIFY(confirm->identity() && confirm->identity()->passwordForm());
        // Put in place after the password form has appeared, so that the dialog was built with the
        // real library and just the check fails. The guard is declared after the object and so
        // runs before it is destroyed, which means that the global pointer never refers to a dead
        // object.
        FailingVerification failing;
        CoreCalls::setInstance(&failing);
        const auto restore = qScopeGuard([] { CoreCalls::setInstance(nullptr); });
        typeAndEnter(confirm->identity()->passwordForm()->form()->cell()->passphraseField(),
                     password);
        QTRY_VERIFY(tvmtest::shown(confirm, QStringLiteral("dialog-banner")));
        QCOMPARE(tvmtest::byKey<QLabel>(confirm, QStringLiteral("dialog-banner:text"))->text(),
                 QStringLiteral("The account store is busy."));
        QCOMPARE(bannerText(), QString());
        QCOMPARE(confirm->stage(), ConfirmDelete::Stage::identity);
        QTest::mouseClick(tvmtest::byKey<QWidget>(dialog, QStringLiteral("dialog-cancel")),
                          Qt::LeftButton);
        // The operation has ended by cancel, and the banner is checked once more: the failure
        // already told in the dialog must not appear a second time on the page when the dialog
        // closes.
        QTRY_VERIFY(*ended);
        QCOMPARE(bannerText(), QString());
    }

    // The deletion's steps replace the text under the bar as they come.
    void aDeletionShowsTheStepsItReports() {
        auto release = std::make_shared<bool>(false);
        auto ended = std::make_shared<bool>(false);
        // The outer lambda is an ordinary function that passes its captured flag into a coroutine
        // as a parameter. The coroutine's frame then owns its share of the flag, whatever becomes
        // of the lambda.
        ConfirmDelete::Deletion deletion = [release](ProgressCallback report) {
            return reportThenWait(std::move(report), release);
        };
        detached(deleteSecretNamed(_window, &user(), QStringLiteral("Scan"), deletion, ended),
                 QStringLiteral("delete"));
        QTRY_VERIFY(windowDialog(QStringLiteral("delete-secret")));
        DialogRoute *dialog = windowDialog(QStringLiteral("delete-secret"));
        typeAndEnter(tvmtest::byKey<QWidget>(dialog, QStringLiteral("name-input")),
                     QStringLiteral("Scan"));
        auto *confirm = dialog->findChild<ConfirmDelete *>();
        QTRY_VERIFY(confirm->identity() && confirm->identity()->passwordForm());
        typeAndEnter(confirm->identity()->passwordForm()->form()->cell()->passphraseField(),
                     password);
        // The label first shows the dialog's fixed text and then the reported step, so the check
        // waits for the step's text and not merely for a label.
        QTRY_VERIFY_WITH_TIMEOUT(confirm->progressLabel() &&
                                     confirm->progressLabel()->text() ==
                                         QStringLiteral("Deleting scan.pdf..."),
                                 10000);
        *release = true;
        QTRY_VERIFY(*ended);
    }

    void verificationGate_data() {
        QTest::addColumn<uint32_t>("flags");
        QTest::addColumn<bool>("anySecret");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("prompted");
        QTest::addColumn<bool>("navigated");
        // Whether the gate leaves a one-time pass for the page. That happens only where a password
        // was asked for and given; a secret that opens without asking leaves none.
        QTest::addColumn<bool>("pass");
        QTest::newRow("no flag, preference off") << 0u << false << false << false << true << false;
        QTest::newRow("flag, verified") << 1u << false << true << true << true << true;
        QTest::newRow("flag, cancelled") << 1u << false << false << true << false << false;
        QTest::newRow("preference, verified") << 0u << true << true << true << true << true;
        QTest::newRow("preference, cancelled") << 0u << true << false << true << false << false;
        // The value 6 has two other bits set and the lowest one clear, so the gate must test that
        // single bit and not whether the flags differ from zero.
        QTest::newRow("other flag bits do not ask")
            << 6u << false << false << false << true << false;
    }
    void verificationGate() {
        QFETCH(uint32_t, flags);
        QFETCH(bool, anySecret);
        QFETCH(bool, answer);
        QFETCH(bool, prompted);
        QFETCH(bool, navigated);
        QFETCH(bool, pass);
        setVerifyAnySecret(anySecret);
        const Summary home = defaultFolder();
        const QUuid id = create(note(QStringLiteral("Gated"), {}, flags), home);
        const Document document = documentOf(home, id);
        // The question whether to ask is answered without any dialog, and it must agree with what
        // the opening below really does.
        QCOMPARE(requiresVerification(user(), document), prompted);

        // The opening waits for the person's answer where there is a prompt. Its result says
        // whether the secret was opened, so a cancel gives false and leaves the location alone.
        auto opening = tvmtest::probe(
            viewSecret(_window, user(), document, secret_actions::listRouteOf(allSecrets)));
        if (prompted)
            answerVerification(answer);
        QTRY_VERIFY(opening->done);
        QCOMPARE(*opening->value, navigated);
        if (navigated)
            QTRY_VERIFY(AppContext::location().contains(id.toString(QUuid::WithoutBraces)));
        else
            QCOMPARE(AppContext::location(), allSecrets);
        // A passed gate's pass is what lets the page open without asking
        // again; the page uses it up.
        if (pass) {
            QTRY_VERIFY(!user().verifiedSecrets().holds(id));
            QTRY_VERIFY(_window->findChild<QWidget *>(QStringLiteral("view-secret")));
            QVERIFY(!windowDialog(QStringLiteral("verify-password")));
        }
        // Reached by all rows: neither a cancel, nor an opening without a prompt, nor a pass that
        // was used may leave one behind.
        QVERIFY(!user().verifiedSecrets().holds(id));
    }

    // The menu's items per type, in order; the app link is never gated.
    void menuItemsPerType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("copyLabel");
        QTest::addColumn<QStringList>("keys");
        const QString edit = QStringLiteral("secret-menu:edit");
        const QString link = QStringLiteral("secret-menu:copy-app-link");
        QTest::newRow("login") << "account"
                               << "Copy password" << QStringList{edit, "copy", link};
        QTest::newRow("list") << "list"
                              << "Copy all"
                              << QStringList{edit, "copy", "secret-menu:download", link};
        QTest::newRow("certificate")
            << "pem"
            << "Copy certificate" << QStringList{edit, "copy", "secret-menu:download", link};
        QTest::newRow("contact elsewhere")
            << "contact"
            << "Copy name" << QStringList{edit, "copy", "secret-menu:export-vcard", link};
        // The same kind of secret as in the row above, but listed in the contacts folder. Two more
        // items concern the folder as a whole, exporting its contacts and importing a vCard.
        QTest::newRow("contact in the contacts folder")
            << "contacts"
            << "Copy name" << QStringList{edit,
                                          "copy",
                                          "secret-menu:export-vcard",
                                          "secret-menu:export-contacts",
                                          "secret-menu:import-vcard",
                                          link};
        // A kind without a menu of its own gets just the copy item and the app link; even the edit
        // item is missing.
        QTest::newRow("a type without its own menu") << "link"
                                                     << "Copy" << QStringList{"copy", link};
    }
    void menuItemsPerType() {
        QFETCH(QString, type);
        QFETCH(QString, copyLabel);
        QFETCH(QStringList, keys);
        Summary folder = defaultFolder();
        // The document is made up and stored nowhere, so the menu must be built from the metadata
        // and the folder without reading the secret.
        Document document;
        document.folderId = folder.id;
        document.secretId = QUuid::createUuid();
        document.meta.label = QStringLiteral("Listed");
        // The name "contacts" is not a secret type but the contact type placed in the contacts
        // folder, so it is handled before the names are looked up; kindNamed would throw on it.
        if (type == "contacts") {
            folder = contactsFolder();
            document.folderId = folder.id;
            document.meta.kind = SecretType::contact;
        } else {
            document.meta.kind = kindNamed(type);
        }
        QMenu *menu = menuFor(folder, document);
        QCOMPARE(actionKeys(menu), keys);
        QCOMPARE(menu->findChild<QAction *>(QStringLiteral("copy"))->text(), copyLabel);
        // The builder's menu was never shown, so nothing closes it; the test removes it itself
        // before the next row builds another.
        delete menu;
    }

    void getSecretCopyValue_data() {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("text");
        QTest::newRow("bank, two lines") << "bank2"
                                         << "Number: 123\nRouting: 456\n";
        QTest::newRow("bank, five lines")
            << "bank5"
            << "Number: 123\nRouting: 456\nIBAN: DE89\nSWIFT: SW1\nBIC: BIC1\n";
        QTest::newRow("bank, an empty IBAN is left out")
            << "bankEmptyIban"
            << "Number: 123\nRouting: 456\nBIC: BIC1\n";
        QTest::newRow("credentials") << "list"
                                     << "a=1\nb=2\n";
        QTest::newRow("an empty list") << "emptyList"
                                       << "";
        QTest::newRow("contact without a formatted name") << "contact"
                                                          << "";
        // Copying a login gives the password alone, without the account name. In the same way, the
        // card row gives the number and not the other value it holds.
        QTest::newRow("login") << "account"
                               << "pw";
        QTest::newRow("card") << "card"
                              << "4111";
    }
    void getSecretCopyValue() {
        QFETCH(QString, secret);
        QFETCH(QString, text);
        SecretData data;
        data.secret = sample(secret);
        // The leading colons are needed because this test function has the same name as the
        // function it tests; without them the call would mean the member.
        QCOMPARE(finish(::getSecretCopyValue(data)), text);
    }

    void copyValueFailures() {
        SecretData link;
        // A link can be a field within another secret but has no copy text as a secret of its own,
        // so the call has to fail instead of giving an empty text that would then be copied.
        link.secret = Secret(Secret_Link{QStringLiteral("https://example.test"), {}, {}, {}});
        try {
            finish(::getSecretCopyValue(link));
            QFAIL("a link was copied");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("link secret type is only supported in custom fields"));
        }
        // An authenticator without an address gives no code. The function reports this by
        // throwing, and copiesThatCopyNothing checks what the person sees in that case.
        SecretData noUrl;
        noUrl.secret = Secret(Secret_Totp{});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, finish(::getSecretCopyValue(noUrl)));
    }

    // The one-time code is the core library's for the secret's address.
    void copiedTotpIsTheCoresCode() {
        SecretData totp;
        Secret_Totp content;
        content.url = totpUrl;
        totp.secret = Secret(content);
        // The two codes are fetched one after the other, and a new code may begin in between,
        // which would make them differ without a mistake. A second attempt right after such a
        // change falls within the new period.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString copied = finish(::getSecretCopyValue(totp));
            const TotpState state =
                finish(tvmtest::awaited(CoreCalls::instance().totpState(totpUrl)));
            if (copied == state.code) {
                QVERIFY(!copied.isEmpty());
                return;
            }
        }
        QFAIL("the copied code differs from the core library's");
    }

    // A secret's copy is concealed and cleared after the account's timeout;
    // the app link is neither, and the flagged secret's link needs no
    // verification.
    void clipboardTimeoutsAndTheAppLink() {
        const Summary home = defaultFolder();
        // One second keeps the test short. The value is saved with the account and not undone by
        // init, so the last step of this test sets a longer one again.
        finish(
            user().preferences().security().clipboardTimeout().changeTimeout(user().address(), 1));
        const QUuid id = create(note(QStringLiteral("Clip"), {}, 1), home);
        const Document document = documentOf(home, id);
        QClipboard *clipboard = QGuiApplication::clipboard();

        // The secret: verified first, then concealed and cleared.
        trigger(menuFor(home, document), QStringLiteral("copy"));
        answerVerification(true);
        QTRY_COMPARE(clipboard->text(), QStringLiteral("text of Clip"));
        // Clipboard managers that honour this KDE hint leave the entry out of their history. The
        // app link further down must not carry it, since it contains no secret.
        QCOMPARE(clipboard->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")),
                 QByteArray("secret"));
        // The one-second clearing runs on a timer, so the limit is generous: it says that the text
        // goes away, not how exactly the second is kept.
        QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), QString(), 20000);

        // The app link: at once, kept.
        trigger(menuFor(home, document), QStringLiteral("secret-menu:copy-app-link"));
        // Checked directly after the trigger with no wait between, because the link has to be on
        // the clipboard at once, although the secret is flagged.
        QVERIFY(!windowDialog(QStringLiteral("verify-password")));
        const QString linkText = clipboard->text();
        QVERIFY(linkText.startsWith(QStringLiteral("tvm:")));
        QVERIFY(linkText.contains(id.toString(QUuid::WithoutBraces)));
        QVERIFY(!clipboard->mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));
        // Longer than the timeout of one second, so a clearing that had been scheduled for the
        // link by mistake would have happened by now.
        QTest::qWait(1500);
        QCOMPARE(clipboard->text(), linkText);
        finish(
            user().preferences().security().clipboardTimeout().changeTimeout(user().address(), 90));
    }

    // The password assistant stands outside the user scope, on the window's
    // dialog layer; its copy still clears after the signed-in account's
    // timeout, and "Never" leaves nothing to clear.
    void theAssistantsCopyFollowsTheAccountsTimeout_data() {
        QTest::addColumn<int>("seconds");
        // A timeout of 0 seconds means "never" and not "at once": the copied text must stay.
        QTest::newRow("one second") << 1;
        QTest::newRow("never") << 0;
    }
    void theAssistantsCopyFollowsTheAccountsTimeout() {
        QFETCH(int, seconds);
        ClipboardTimeout &timeout = user().preferences().security().clipboardTimeout();
        finish(timeout.changeTimeout(user().address(), seconds));
        // Puts the default back even when a check fails and the function returns early, so later
        // tests do not find their clipboard emptied after a second.
        const auto restore = qScopeGuard([this, &timeout] {
            finish(timeout.changeTimeout(user().address(), ClipboardTimeout::defaultSeconds));
        });
        goTo(QStringLiteral("/all-secrets/new/login"));
        QWidget *open = nullptr;
        // The page is built after the location has changed, so the button is looked up again on
        // each try and kept once it is there.
        QTRY_VERIFY((open = tvmtest::shown(_window, QStringLiteral("password-assistant:open"))));
        QTest::mouseClick(open, Qt::LeftButton);
        QTRY_VERIFY(windowDialog(QStringLiteral("password-assistant")));
        DialogRoute *route = windowDialog(QStringLiteral("password-assistant"));
        auto *assistant = route->findChild<PasswordAssistantDialog *>();
        QVERIFY(assistant);
        QTRY_VERIFY_WITH_TIMEOUT(assistant->value().has_value(), 10000);
        AppClipboard::instance().clear();
        // Counted after the clipboard was emptied and before the copy, so an equal number
        // afterwards means that the copy scheduled no clearing. Watching the text alone could not
        // show that, as a clearing might still be to come.
        const int pendingBefore = AppClipboard::instance().pendingClears();

        // A secondary click on the suggestion, then Copy.
        QWidget *suggestions =
            tvmtest::byKey<QWidget>(assistant, QStringLiteral("password-assistant:suggestions"));
        const QPoint at = suggestions->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, suggestions->mapToGlobal(at));
        QApplication::sendEvent(suggestions, &click);
        QTRY_VERIFY(ContextMenuController::instance().isShownFor(
            tvmtest::byKey<QWidget>(assistant, QStringLiteral("password-assistant:copy-region"))));
        QAction *copy = ContextMenuController::instance().shownMenu()->findChild<QAction *>(
            QString::fromLatin1(CopyContextMenu::copyKey));
        QVERIFY(copy);
        copy->trigger();
        // Taken from the assistant at the moment of copying, because this is the value the
        // clipboard has to hold and the suggestion is chosen at random.
        const QString copied = *assistant->value();
        QTRY_COMPARE(AppClipboard::instance().getText(), copied);
        if (seconds > 0) {
            QTRY_COMPARE_WITH_TIMEOUT(AppClipboard::instance().getText(), QString(), 20000);
        } else {
            QCOMPARE(AppClipboard::instance().pendingClears(), pendingBefore);
            QCOMPARE(AppClipboard::instance().getText(), copied);
        }
        QTest::mouseClick(tvmtest::byKey<QWidget>(route, QStringLiteral("dialog-cancel")),
                          Qt::LeftButton);
        QTRY_VERIFY(!windowDialog(QStringLiteral("password-assistant")));
    }

    // A cancelled verification copies nothing; an authenticator without an
    // address copies nothing and says why.
    void copiesThatCopyNothing() {
        const Summary home = defaultFolder();
        QClipboard *clipboard = QGuiApplication::clipboard();
        // A known text on the clipboard makes "nothing was copied" visible: it must still be there
        // after both attempts.
        clipboard->setText(QStringLiteral("before"));
        const QUuid flagged = create(note(QStringLiteral("Kept"), {}, 1), home);
        trigger(menuFor(home, documentOf(home, flagged)), QStringLiteral("copy"));
        answerVerification(false);
        QTest::qWait(100);
        QCOMPARE(clipboard->text(), QStringLiteral("before"));

        // The secret has an account name but no address, so there is nothing from which a code
        // could be computed. The failure has to reach the person as an error toast.
        Secret_Totp content;
        content.accountName = QStringLiteral("nobody");
        const QUuid totp =
            create(secretOf(QStringLiteral("No address"), Secret(content), SecretType::totp), home);
        trigger(menuFor(home, documentOf(home, totp)), QStringLiteral("copy"));
        QTRY_COMPARE(errorToastText(),
                     QStringLiteral("This authenticator has no URL, so there is no code to copy"));
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
    }

    // Edit passes the gate and opens the edit form under the list.
    void editOpensTheEditForm() {
        const Summary home = defaultFolder();
        const QUuid id = create(note(QStringLiteral("Editable"), {}, 1), home);
        // The flagged secret makes the edit item ask first. After the right password the location
        // carries the secret's id and the mark for editing, which the two checks below look for.
        trigger(menuFor(home, documentOf(home, id)), QStringLiteral("secret-menu:edit"));
        answerVerification(true);
        QTRY_VERIFY(AppContext::location().contains(id.toString(QUuid::WithoutBraces)));
        QVERIFY(AppContext::location().contains(QStringLiteral("edit=1")));
        // The edit page used the pass and asked nothing more.
        QTRY_VERIFY(!user().verifiedSecrets().holds(id));
        QVERIFY(!windowDialog(QStringLiteral("verify-password")));
    }

    // Downloads: UTF-8 text under a cleaned name; an empty list is an empty
    // file; a cancel is silent.
    void downloads_data() {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("toast");
        QTest::newRow("credentials beyond Latin-1")
            << "wideList"
            << "Keys"
            << "Keys.txt" << QString("é=日本\n").toUtf8() << "List exported";
        QTest::newRow("an empty list") << "emptyList"
                                       << "Empty"
                                       << "Empty.txt" << QByteArray() << "List exported";
        // A slash cannot be part of a file name, so the label "a/b" has to become "a_b" before the
        // ending is added.
        QTest::newRow("certificate, name cleaned")
            << "pem"
            << "a/b"
            << "a_b.pem" << QByteArray("-----BEGIN X-----\n") << "Certificate exported";
    }
    void downloads() {
        QFETCH(QString, secret);
        QFETCH(QString, label);
        QFETCH(QString, suggested);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, toast);
        FakeFileDialogs dialogs;
        // The fake takes the place of the platform's file dialog, which would wait for a person.
        // Its address is held globally, so it must be taken out again before this function ends.
        secret_actions::setFileDialogs(&dialogs);
        const QString path = _files.filePath(QStringLiteral("download-") + suggested);
        dialogs.answer(path);
        SecretData data;
        data.meta.label = label;
        data.secret = sample(secret);
        // The content decides which of the two downloads is meant, because the samples in the
        // table are either credential lists or a certificate.
        if (data.secret.is<Secret_Pem>())
            finish(downloadCertificate(_window, data));
        else
            finish(downloadCredentialList(_window, data));
        // Two things are checked: the name offered to the person and, from the file itself, the
        // bytes written. The path chosen by the fake differs from the suggestion, so the bytes
        // must go to the chosen path.
        QCOMPARE(dialogs.requests().at(0).suggestedName, suggested);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QTRY_COMPARE(toastText(), toast);

        clearMessages();
        // One cancel is queued for the two calls below, of which one fits the sample's kind. Both
        // have to return normally, since finish would pass on an exception.
        dialogs.answerCancel();
        finish(downloadCredentialList(_window, data));
        finish(downloadCertificate(_window, data));
        QVERIFY(dialogs.allAnswered());
        secret_actions::setFileDialogs(nullptr);
    }

    // The menu's download of a stored file: verified, decrypted, saved under
    // the file's name with the same bytes.
    void menuDownloadsAStoredFile() {
        const Summary home = defaultFolder();
        // The length is given so that the two bytes after the text are counted by number and not
        // by a terminator: 13 characters and 2 bytes make 15.
        const QByteArray content("stored bytes \x01\x02", 15);
        const QString source = writeFile(QStringLiteral("report.bin"), content);
        finish(uploadFiles(&user(), allSecrets, home, {source}));
        finish(user().documents().allSecrets().queryView(user()));
        QUuid id;
        // The upload gives back no id, so the new secret is found by its label, which is the name
        // of the uploaded file.
        for (const MemoryDocumentPtr &row : user().documents().allSecrets().list())
            if (row->document().meta.label == QStringLiteral("report.bin"))
                id = row->document().secretId;
        QVERIFY(!id.isNull());
        Document document = documentOf(home, id);
        // The flag is set on this copy of the metadata and not in the stored secret. That is
        // enough to make the gate ask, because it decides by the document handed to the menu.
        document.meta.flags = 1;

        FakeFileDialogs dialogs;
        secret_actions::setFileDialogs(&dialogs);
        const QString target = _files.filePath(QStringLiteral("saved-report.bin"));
        dialogs.answer(target);
        trigger(menuFor(home, document), QStringLiteral("secret-menu:download"));
        answerVerification(true);
        // The toast comes after the password check, the decryption and the writing, hence the
        // longer limit. Only then can the target file be opened and compared.
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("File saved"), 10000);
        QCOMPARE(dialogs.requests().at(0).suggestedName, QStringLiteral("report.bin"));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), content);
        secret_actions::setFileDialogs(nullptr);
    }

    void importingAnAuthenticator_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("created");
        QTest::newRow("a valid address") << totpUrl << true;
        // It has the right scheme but nothing the core library can use, so the refusal comes from
        // the library and must be shown in the banner.
        QTest::newRow("an address the core library refuses") << "otpauth://bogus" << false;
    }
    void importingAnAuthenticator() {
        QFETCH(QString, url);
        QFETCH(bool, created);
        finish(importTotpSecret(user(), allSecrets, url, defaultFolder()));
        if (created) {
            QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Secret created"), 10000);
            // The toast shows at once; the router moves on its next turn.
            QTRY_VERIFY(AppContext::location().startsWith(allSecrets + QLatin1Char('/')));
            QCOMPARE(bannerText(), QString());
        } else {
            QTRY_VERIFY(!bannerText().isEmpty());
            QCOMPARE(AppContext::location(), allSecrets);
        }
    }

    void urlDialogStoresTheAddress_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no scheme gets the toggled one") << "abc"
                                                        << "otpauth://abc";
        QTest::newRow("an otpauth address is kept") << "otpauth://totp/x?secret=AB"
                                                    << "otpauth://totp/x?secret=AB";
    }
    void urlDialogStoresTheAddress() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto asking = tvmtest::probe(openOtpUrlDialog(_window));
        QTRY_VERIFY(windowDialog(QStringLiteral("otp-url")));
        DialogRoute *dialog = windowDialog(QStringLiteral("otp-url"));
        QVERIFY(dialog->findChild<QLabel *>() &&
                dialog->findChild<UrlDialog *>()->findChildren<QLabel *>().first()->text() ==
                    QStringLiteral("Import TOTP"));
        auto *field = tvmtest::byKey<QLineEdit>(dialog, QStringLiteral("url-input"));
        QTest::keyClicks(field, typed);
        QTest::mouseClick(tvmtest::byKey<QPushButton>(dialog, QStringLiteral("dialog-submit")),
                          Qt::LeftButton);
        // The dialog answers with the address and stores nothing itself, so the result of the
        // opener is what is compared.
        QTRY_VERIFY(asking->done);
        QCOMPARE(*asking->value, std::optional<QString>(stored));
    }

    // Without a camera the import's dialog is as it was; with one, a scanned
    // code goes through the same import as a typed address, and a code that
    // is no authenticator shows why while scanning goes on.
    void urlDialogScanAction_data() {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QString>("toast"); // empty: any text
        QTest::newRow("no camera") << false << QString() << false << QString();
        QTest::newRow("an authenticator address") << true << totpUrl << true << QString();
        QTest::newRow("a web address") << true << "https://example.com/" << false
                                       << "This QR code holds no authenticator address.";
        QTest::newRow("an address the core library refuses")
            << true << "otpauth://bogus" << false << QString();
    }
    void urlDialogScanAction() {
        QFETCH(bool, camera);
        QFETCH(QString, scanned);
        QFETCH(bool, imported);
        QFETCH(QString, toast);
        // Whether there is a camera is settled before the dialog opens, because the scan button is
        // looked for as soon as the dialog stands.
        FakeBarcodeScannerSource source;
        source.camera = camera;
        auto importing = tvmtest::probe(importOtpAuthUrl(user(), allSecrets, defaultFolder()));
        QTRY_VERIFY(windowDialog(QStringLiteral("otp-url")));
        // A QPointer, because a successful import closes the dialogs and may delete them while the
        // test still wants to ask about them. It turns null in that case.
        QPointer<DialogRoute> urlDialog = windowDialog(QStringLiteral("otp-url"));
        auto *scan = urlDialog->findChild<QWidget *>(QStringLiteral("url-dialog:scan"));
        if (!camera) {
            // Without a camera the button is missing altogether and not just disabled.
            QVERIFY(!scan);
            QTest::mouseClick(tvmtest::byKey<QPushButton>(urlDialog, QStringLiteral("dialog-cancel")),
                              Qt::LeftButton);
            QTRY_VERIFY(importing->done);
            return;
        }
        QVERIFY(scan);
        QCOMPARE(scan->toolTip(), QStringLiteral("Scan QR Code"));
        QTest::mouseClick(scan, Qt::LeftButton);
        QTRY_VERIFY(windowDialog(QStringLiteral("scan-bar-code")) && source.last);
        QPointer<DialogRoute> scanner = windowDialog(QStringLiteral("scan-bar-code"));
        // Plays the camera: the signal delivers the scanned text as if a code had been held in
        // front of it.
        emit source.last->detected(QStringLiteral("qrCode"), scanned);
        if (imported) {
            QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("Secret created"), 10000);
            QTRY_VERIFY(importing->done);
            QTRY_VERIFY(AppContext::location().startsWith(allSecrets + QLatin1Char('/')));
            // Either state is right after the import: the dialog has already been deleted, or it
            // has its answer and is on its way out. The same goes for the address dialog on the
            // next line.
            QVERIFY(!scanner || scanner->isResolved());
            QVERIFY(!urlDialog || urlDialog->isResolved());
            QCOMPARE(bannerText(), QString());
            return;
        }
        // An empty expectation means that the wording is the core library's own and is not
        // compared; that an error toast appears is enough.
        if (toast.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(!errorToastText().isEmpty(), 10000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(errorToastText(), toast, 10000);
        // After a code of no use the scanner must still be open and running, so that the person
        // can try another one. Closing it by hand afterwards leads back to the address dialog,
        // which has not been answered either.
        QVERIFY(!scanner->isResolved() && source.last && source.last->running);
        QVERIFY(scanner->close());
        QVERIFY(!urlDialog->isResolved());
        QTest::mouseClick(tvmtest::byKey<QPushButton>(urlDialog, QStringLiteral("dialog-cancel")),
                          Qt::LeftButton);
        QTRY_VERIFY(importing->done);
        QCOMPARE(AppContext::location(), allSecrets);
    }

    // Save is off while the new password is empty; untouched it answers the
    // suggestion; a password secret has no website row.
    void rotationDialogSave() {
        auto asking = tvmtest::probe(openRotatePasswordDialog(
            _window, QStringLiteral("current"), QStringLiteral("Wifi"), std::nullopt));
        QTRY_VERIFY_WITH_TIMEOUT(windowDialog(QStringLiteral("rotate-password")), 10000);
        DialogRoute *route = windowDialog(QStringLiteral("rotate-password"));
        auto *dialog = route->findChild<RotatePasswordDialog *>();
        QVERIFY(!route->findChild<QWidget *>(QStringLiteral("website-cell")));
        // The dialog starts with a suggestion in place, so there is a value to save before
        // anything is typed.
        const QString suggestion = dialog->chosen().password;
        QCOMPARE(suggestion.size(), 16);
        auto *save = tvmtest::byKey<QPushButton>(route, QStringLiteral("dialog-submit"));
        auto *field = tvmtest::byKey<QLineEdit>(route, QStringLiteral("rotate:new-password-input"));
        // Selecting all and pressing Delete empties the field as a person would, so the dialog
        // hears of the change. An empty new password must not be saved over the current one.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTRY_VERIFY(!save->isEnabled());
        // Types the suggestion again by hand. The button has to come back, which shows that it
        // follows the field's content and is not switched off for good.
        QTest::keyClicks(field, suggestion);
        QTRY_VERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(asking->done);
        QCOMPARE(*asking->value, std::optional<QString>(suggestion));
    }
    // Every dialog of the signed-in account stands inside the user guard,
    // so that nothing of it outlives a sign-out, on a route of its kind.
    // Last: after the restore dialog the window is not made active again by
    // a later test's request.
    void accountDialogsStandInTheUserGuard_data() {
        QTest::addColumn<QString>("route");
        // True where the route is expected to be of the general kind, false for the others. The
        // two constants below just make the table readable.
        QTest::addColumn<bool>("general");
        const bool modal = false;
        const bool general = true;
        const std::pair<const char *, bool> rows[] = {
            {"verify-password", modal},      {"delete-folder", modal},
            {"delete-secret", modal},        {"delete-server", modal},
            {"revoke-device", modal},        {"reset-preferences", modal},
            {"change-password", general},    {"update-cipher", general},
            {"compact-account", general},    {"delete-account", general},
            {"account-setup", general},      {"rename-account", modal},
            {"system-messages", general},    {"import-secrets", modal},
            {"export-secrets", modal},       {"export-authenticator", modal},
            {"import-folder", modal},        {"export-folder", modal},
            {"export-account", modal},       {"restore-account", modal},
            {"new-folder", modal},           {"folder-info", modal},
            {"account-info", modal},         {"rename-server", modal},
            {"server-url", modal},           {"otp-url", modal},
            {"secret-type", modal},          {"contact-type", modal},
            {"field-type", modal},           {"rename-field", modal},
            {"address-name", modal},         {"edit-secret", general},
            {"rotate-password", general},    {"group-members", general},
            {"file-info", modal},            {"file-missing", modal},
            {"file-image", general},         {"time-travel", general},
        };
        for (const auto &[route, whole] : rows)
            QTest::newRow(route) << QString::fromLatin1(route) << whole;
    }
    void accountDialogsStandInTheUserGuard() {
        QFETCH(QString, route);
        QFETCH(bool, general);
        // A small but real image, encoded as PNG in memory, since the image dialog is given bytes
        // it has to decode. The other routes take no notice of it or use its size alone.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const Summary folder = defaultFolder();
        GuardedArguments a{_window, &user(), folder, {}, buffer.data()};
        // The edit dialog needs a secret that exists in the folder. The others get by with the
        // empty one, so no secret is created for them.
        if (route == QStringLiteral("edit-secret"))
            a.secret = read(folder, create(note(QStringLiteral("Guarded")), folder));

        detached(openGuardedRoute(a, route), QStringLiteral("open a dialog"));
        QTRY_VERIFY_WITH_TIMEOUT(windowDialog(route), 10000);
        DialogRoute *dialog = windowDialog(route);
        QCOMPARE(dialog->kind() == DialogRoute::Kind::general, general);
        auto *guard = dialog->findChild<UserGuard *>(QStringLiteral("dialog:user-guard"));
        QVERIFY(guard);
        // The guard exists before its content may be ready, so the content is awaited. Looking for
        // stray controls earlier would check a dialog that is still empty.
        QTRY_VERIFY(guard->child() && guard->child()->isVisible());
        // The body's controls are the guard's: none stands beside it.
        for (QWidget *control : dialog->findChildren<QWidget *>()) {
            // Looks at visible controls that can take the focus, because those are what a person
            // could still use after a sign-out. Scroll areas are left out, as they may surround
            // the guard without being part of the content.
            if (control->isVisible() && control->focusPolicy() != Qt::NoFocus &&
                !qobject_cast<QAbstractScrollArea *>(control))
                QVERIFY2(guard->isAncestorOf(control), qPrintable(control->objectName()));
        }
        // A dialog route is never a window of its own.
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY2(top == _window || !top->isVisible() || top->inherits("QMenu"),
                     qPrintable(QString::fromLatin1(top->metaObject()->className()) + u' ' +
                                top->objectName()));
        // Ends the detached opening, so that the next row begins with no dialog of this one in the
        // window.
        RootNavigator::main()->dismissAllDialogs();
        QTRY_VERIFY(!windowDialog(route));
    }
};

// The application object is created before the test object and therefore destroyed after it, as
// widgets need an application for as long as they exist. The result of the run is the number of
// failed tests, limited by Qt Test, so zero means success.
TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    SecretActionsTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace tst_secret_actions

#include "tst_secret_actions.moc"
