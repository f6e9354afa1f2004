// The real application as a person sees it: optionally signs new accounts
// up, goes to a location, opens a dialog, menu or toast and takes the window.
//
//   --page app [--location /settings] [--signup "Account name"] [--banner TEXT]
//              [--layouts] [--open-drawer] [--open-secret-type]
//              [--success-toast TEXT] [--error-toast TEXT]
//              [--signed-out] [--device-signin] [--stand-in-device]
//              [--secret-menu TYPE]
//              [--vault-dialog url|rotate|scan] [--progress-overlay TEXT]
//              [--account-setup PAGE] [--desktop dark|light] [--import-secrets]
//              [--drawer] [--samples] [--grid] [--breached FILE|URL]
//              [--breach-check-off]
//              [--edit-secret-dialog] [--archive-dialog import|restore]
//              [--pair-dialog offer|confirm|accept] [--server synced|unsynced]
//              [--change-password-dialog STEP] [--update-cipher-dialog STEP]
//              [--compact-account-dialog STEP] [--delete-account-dialog STEP]
//              [--export-folder password|identity|export]
//              [--second-device] [--corrupt-file] [--check-files] [--time-travel]
//              [--time-travel-secret]
//
// --archive-dialog and --pair-dialog (with --signup): PairingShots.h.
// The four account-wide changes (with --signup): DangerZoneShots.h.
// --export-folder (with --signup): FolderExportShots.h.
// --second-device, --corrupt-file and --check-files: ReportShots.h.
// --time-travel and --time-travel-secret (with --signup): TimeTravelShots.h.
// --progress-overlay shows the progress overlay with that heading over a
// task that does not end before the picture is taken.
// --signup may be given more than once; --signed-out signs each new account
// out again (for the signed-out pages), --device-signin turns device sign-in
// on for each (the preference only). --stand-in-device gives the application
// a device that can verify its owner, keeping passwords in memory, in place
// of the platform's (which under Xvfb has no agent to ask).
// --drawer (with --signup): sample folders, counts and tags, and the drawer
// placed over the page's leading edge. --samples (with --signup): sample
// secrets and contacts. --grid: lists as tiles. --breached FILE (with
// --signup): a login whose password the sorted breach list FILE names,
// {breached} in --location (a URL names the source as it is, one that fails
// for instance); --breach-check-off turns the account's breach check off; --server synced|unsynced (with --signup): a
// directory server in the home folder, synced once or never, its page
// {server} in --location; --edit-secret-dialog opens the edit-secret
// dialog on it.
//
// --secret-menu opens the copy context menu of a listed secret of that type
// ("account", "contact", "list" ...) in the default folder, in the middle of
// the window.
// --account-setup opens the first-run setup over the signed-in page and turns
// to its page PAGE (0 is the theme page); --desktop sets the desktop's
// light or dark preference that the system theme follows.
//
// In the location, "{folder}" stands for the signed-in account's default
// folder id, "{secret}" for a made-up secret id, "{first}" for the first
// sample secret's id and "{contacts}" for the contacts folder's id.

#include "AppPage.h"

#include "DangerZoneShots.h"
#include "FolderExportShots.h"
#include "LayoutDemo.h"
#include "PairingShots.h"
#include "ReportShots.h"
#include "Samples.h"
#include "Shot.h"
#include "TimeTravelShots.h"

#include "controls/AnimationSwitch.h"
#include "controls/AppBanner.h"
#include "controls/Toast.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/ScanBarcodeDialog.h"
#include "ffi/api/user/AccountUser.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/device/DeviceAuth.h"
#include "model/ports/AppNavigator.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "navigation/SecretRoute.h"
#include "onboarding/AccountSetupPages.h"
#include "onboarding/dialogs/AccountSetupDialog.h"
#include "onboarding/dialogs/ImportSecretsDialog.h"
#include "platform/DesktopColorScheme.h"
#include "root/TolvenMarrisca.h"
#include "secret_actions/DocumentContextMenu.h"
#include "secret_actions/NewSecret.h"
#include "secret_actions/SecretActions.h"
#include "secret_actions/dialogs/RotatePasswordDialog.h"
#include "secret_actions/dialogs/UrlDialog.h"
#include "secret_forms/dialogs/TypeChooserOpeners.h"
#include "shell/AppDrawer.h"
#include "shell/DrawerContent.h"
#include "shell/DrawerModel.h"
#include "shell/RouterConfig.h"
#include "vault/dialogs/EditSecretDialog.h"

#include "fakes/FakeLocalAuthentication.h"
#include "fakes/FakeSecureStorage.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QUrl>

namespace {

// The context menu of a made-up listed secret, popped up mid-window.
QMenu *openSecretMenu(QWidget *window, const QString &typeName) {
    User *user = AppContext::user();
    if (!user)
        return nullptr;
    Document document;
    const Summary folder = user->folders().findDefaultSummary();
    document.folderId = folder.id;
    document.secretId = QUuid::createUuid();
    document.meta.label = QStringLiteral("Mail");
    for (SecretType type : tvm::enumValues<SecretType>()) {
        const std::string_view name = tvm::enumName(type);
        if (QString::fromLatin1(name.data(), qsizetype(name.size())) == typeName)
            document.meta.kind = type;
    }
    const QPoint at = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 3));
    QMenu *menu = contextMenuBuilderForDocument(window, *user, AppContext::location(), folder,
                                                document)(window, at);
    // As after a real click: the menu flows from the pointer (leftwards in
    // a right-to-left language).
    QCursor::setPos(at);
    menu->popup(at);
    return menu;
}

// Sample folders and counts for the drawer, and the drawer itself over the
// leading edge of the page with every section open.
QCoro::Task<void> placeDrawer(AppModel &model) {
    User *user = model.user();
    if (!user)
        co_return;
    const Summary work = co_await user->createFolder(QStringLiteral("Work"));
    const Summary family =
        co_await user->createFolder(QStringLiteral("Family photos and very long folder names"));
    DocumentCount count;
    count.vaults = {VaultCount{user->folders().findDefaultSummary().id, 42},
                    VaultCount{work.id, 1499}, VaultCount{family.id, 3}};
    count.kinds = {KindCount{1, 30}, KindCount{2, 12}, KindCount{14, 1500}};
    count.tags = {TagCount{QStringLiteral("banking"), 4}, TagCount{QStringLiteral("travel"), 7}};
    count.favorites = 5;
    user->setDocumentCount(count);
    QWidget *root = RootNavigator::main();
    auto *drawer = new AppDrawer(model, *user, root);
    drawer->content()->model()->toggleSection(DrawerRow::Section::tags);
    drawer->setFixedHeight(root->height());
    drawer->move(root->layoutDirection() == Qt::RightToLeft ? root->width() - drawer->width() : 0,
                 0);
    drawer->show();
    drawer->raise();
}

} // namespace

QCoro::Task<void> takeApp(Shot &shot, AppOptions options) {
    if (options.layouts)
        registerLayoutDemo();
    static FakeSecureStorage standInStorage;
    static FakeLocalAuthentication standInOwner;
    static DeviceAuth standInDevice(DeviceSecurityAuth(standInStorage, standInOwner), [] {});
    TolvenMarrisca *window =
        co_await shot.startApplication(options.standInDevice ? &standInDevice : nullptr);
    AppModel &model = AppContext::model();
    if (!options.desktop.isEmpty())
        DesktopColorScheme::instance().takePortalValue(
            options.desktop == QStringLiteral("dark") ? 1 : 2);
    for (const QString &name : options.signup) {
        User *user = co_await Shot::signUp(name);
        if (options.deviceSignin)
            co_await model.authPreferences().authentication().setDeviceSigninEnabled(
                user->address(), true);
        if (options.signedOut)
            co_await model.signOut(false);
    }
    // The samples and the grid before the first list is built.
    QUuid first;
    if (User *user = AppContext::user(); user && options.samples) {
        first = co_await addSampleSecrets(*user);
        co_await Shot::settle();
    }
    // A login whose password the given breach list names ({breached}).
    QUuid breached;
    if (User *user = AppContext::user(); user && !options.breachList.isEmpty()) {
        const QString source = options.breachList.contains(QStringLiteral("://"))
                                   ? options.breachList
                                   : QUrl::fromLocalFile(options.breachList).toString();
        co_await user->preferences().security().passwordCheck().setServer(user->address(),
                                                                          source);
        NewSecret login;
        login.meta.kind = SecretType::account;
        login.meta.label = QStringLiteral("Harbour Bank");
        login.meta.lastUpdated = QStringLiteral("2024-05-01T09:30:00.000Z");
        login.meta.tags = {QStringLiteral("finance")};
        login.secret = Secret(Secret_Account{QStringLiteral("alice@example.com"),
                                             QStringLiteral("password"),
                                             QStringLiteral("https://bank.example"),
                                             {}});
        std::vector<NewSecret> secrets{std::move(login)};
        std::optional<QUuid> id =
            co_await createSecret(*user, QStringLiteral("/all-secrets"),
                                  user->folders().findDefaultSummary(), secrets, false);
        breached = id.value_or(QUuid());
        // Opened by its location below: the screenshot needs no verification.
        user->verifiedSecrets().grant(breached);
        co_await Shot::settle();
    }
    if (User *user = AppContext::user(); user && options.breachCheckOff)
        co_await user->preferences().security().passwordCheck().setEnabled(user->address(),
                                                                           false);
    // A directory server, synced once or never ({server}).
    QString serverPage;
    std::optional<QString> otherDevice;
    if (User *user = AppContext::user(); user && !options.server.isEmpty()) {
        const QString folder = QDir::home().filePath(QStringLiteral("server"));
        QDir().mkpath(folder);
        // Ending in "/" as a WebDAV server's address does, whose "/" a
        // right-to-left page must keep at its end.
        const QString url = QUrl::fromLocalFile(folder + u'/').toString();
        co_await user->addServer(url);
        if (options.server == QStringLiteral("synced"))
            co_await user->syncServer(url);
        serverPage = AccountServersRoute(url).uri().toString();
        if (options.secondDevice) {
            QCoro::Task<std::optional<QString>> pairing = addSecondDevice(*user, url);
            otherDevice = co_await std::move(pairing);
        }
    }
    if (User *user = AppContext::user(); user && options.corruptFile) {
        QCoro::Task<void> storing = storeCorruptFile(*user);
        co_await std::move(storing);
    }
    if (User *user = AppContext::user(); user && options.grid)
        co_await user->preferences().gridView().setGridViewPreference(user->address(), true);
    if (!options.signup.isEmpty()) {
        AppContext::go(QStringLiteral("/"));
        co_await Shot::settle();
    }
    shot.applyGivenTheme();
    if (!options.location.isEmpty()) {
        QString location = options.location;
        if (const User *user = AppContext::user())
            location.replace(QStringLiteral("{folder}"),
                             SecretRoute::idText(user->folders().findDefaultSummary().id));
        if (const User *user = AppContext::user(); user && user->folders().contact())
            location.replace(QStringLiteral("{contacts}"),
                             SecretRoute::idText(user->folders().contact()->id));
        location.replace(QStringLiteral("{first}"), SecretRoute::idText(first));
        location.replace(QStringLiteral("{breached}"), SecretRoute::idText(breached));
        location.replace(QStringLiteral("{server}"), serverPage);
        if (const User *user = AppContext::user())
            location.replace(QStringLiteral("{device}"),
                             otherDevice.value_or(user->currentDevice().publicId));
        location.replace(QStringLiteral("{secret}"),
                         QUuid::createUuid().toString(QUuid::WithoutBraces));
        AppContext::go(location);
    }
    window->resize(shot.width(), shot.height(800));
    co_await Shot::settle(300);
    // A page still building its report (the security report) is taken once
    // it is built, or after 20 s.
    for (int waited = 0; waited < 100; ++waited) {
        const auto *loading = window->findChild<QWidget *>(QStringLiteral("security-report:loading"));
        if (!loading || !loading->isVisible())
            break;
        co_await Shot::settle(200);
    }
    if (options.drawer)
        co_await placeDrawer(model);
    if (options.openSecretType) {
        detached(openSecretTypeDialog(window), QStringLiteral("secret type chooser"));
        co_await Shot::settle(300);
    }
    if (options.accountSetupPage >= 0) {
        detached(openAccountSetupDialog(), QStringLiteral("account setup"));
        co_await Shot::settle(300);
        if (auto *pages = window->findChild<AccountSetupPages *>()) {
            AnimationSwitch::setEnabled(false);
            for (int page = 0; page < options.accountSetupPage; ++page)
                pages->nextPage();
        }
        co_await Shot::settle(300);
    }
    if (options.importSecrets && model.user()) {
        detached(
            [](User *user) -> QCoro::Task<void> {
                QCoro::Task<std::optional<Result<ImportResult>>> dialog =
                    openImportSecretsDialog(*user);
                std::optional<Result<ImportResult>> ignored = co_await std::move(dialog);
                Q_UNUSED(ignored)
            }(model.user()),
            QStringLiteral("import secrets"));
        co_await Shot::settle(300);
    }
    if (options.openDrawer) {
        AppNavigator::openDrawer(window);
        co_await Shot::settle(400);
    }
    if (!options.progressOverlay.isEmpty()) {
        std::vector<ProgressTask> tasks;
        tasks.push_back(
            [](const ProgressCallback &, const std::vector<std::any> &) -> QCoro::Task<std::any> {
                co_await QCoro::sleepFor(std::chrono::seconds(30));
                co_return std::any();
            });
        detached(
            [](std::vector<ProgressTask> work, QString heading) -> QCoro::Task<void> {
                ProgressRun run = co_await openProgressOverlayDialog(std::move(work), heading);
                Q_UNUSED(run)
            }(std::move(tasks), options.progressOverlay),
            QStringLiteral("progress overlay"));
        co_await Shot::settle(400);
    }
    if (!options.banner.isEmpty())
        AppBanner::showErrorMessage(options.banner);
    if (!options.successToast.isEmpty())
        Toast::showSuccessMessage(options.successToast, nullptr,
                                  AppSnackBarAction{QStringLiteral("OPEN"), {}});
    if (!options.errorToast.isEmpty())
        Toast::showErrorMessage(options.errorToast);
    if (options.vaultDialog == QStringLiteral("url"))
        detached(openOtpUrlDialog(window), QStringLiteral("url dialog"));
    else if (options.vaultDialog == QStringLiteral("rotate"))
        detached(openRotatePasswordDialog(window, QStringLiteral("old-password"),
                                          QStringLiteral("Bank of Example"),
                                          QStringLiteral("https://bank.example")),
                 QStringLiteral("rotation dialog"));
    else if (options.vaultDialog == QStringLiteral("scan"))
        detached(openScanBarcodeDialog(), QStringLiteral("scanner dialog"));
    if (!options.vaultDialog.isEmpty())
        co_await Shot::settle(500);
    if (User *user = AppContext::user(); user && options.editSecretDialog && !breached.isNull()) {
        const Summary folder = user->folders().findDefaultSummary();
        SecretData secret = co_await user->account().readSecret(folder, breached);
        detached(
            [](Summary in, SecretData data) -> QCoro::Task<void> {
                const bool saved =
                    co_await openEditSecretDialog(QStringLiteral("/all-secrets"), in, data);
                Q_UNUSED(saved)
            }(folder, std::move(secret)),
            QStringLiteral("edit-secret dialog"));
        co_await Shot::settle(600);
    }
    if (!options.archiveDialog.isEmpty())
        co_await openArchiveDialog(options.archiveDialog);
    if (!options.pairDialog.isEmpty())
        co_await openPairDialog(options.pairDialog);
    if (!options.dangerZoneDialog.isEmpty())
        co_await openDangerZoneDialog(options.dangerZoneDialog, options.dangerZoneStep);
    if (!options.exportFolder.isEmpty())
        co_await openExportFolderShot(options.exportFolder);
    if (options.checkFiles) {
        QCoro::Task<void> checking = checkFiles();
        co_await std::move(checking);
    }
    if (options.secondDevice) {
        QCoro::Task<void> reading = serverStatusLoaded();
        co_await std::move(reading);
    }
    if (options.timeTravel || options.timeTravelSecret)
        co_await openTimeTravelShot(options.timeTravelSecret);
    QMenu *menu = nullptr;
    if (!options.secretMenu.isEmpty())
        menu = openSecretMenu(window, options.secretMenu);
    co_await Shot::settle(300);
    shot.finish(window, menu);
}

Page appPage() {
    return {
        "app",
        "the real application: sign-up, locations, dialogs, menus, toasts",
        {{QStringLiteral("location"), QStringLiteral("where to go"), QStringLiteral("location")},
         {QStringLiteral("signup"), QStringLiteral("sign a new account up first"),
          QStringLiteral("name")},
         {QStringLiteral("banner"), QStringLiteral("an error banner"), QStringLiteral("text")},
         {QStringLiteral("success-toast"), QStringLiteral("a success toast"),
          QStringLiteral("text")},
         {QStringLiteral("error-toast"), QStringLiteral("an error toast"), QStringLiteral("text")},
         {QStringLiteral("drawer"), QStringLiteral("sample folders and the drawer over the page")},
         {QStringLiteral("layouts"), QStringLiteral("show the page layouts on the placeholders")},
         {QStringLiteral("open-drawer"), QStringLiteral("open the modal drawer")},
         {QStringLiteral("open-secret-type"), QStringLiteral("open the secret-type chooser")},
         {QStringLiteral("signed-out"), QStringLiteral("sign each new account out again")},
         {QStringLiteral("device-signin"), QStringLiteral("turn device sign-in on for each")},
         {QStringLiteral("stand-in-device"),
          QStringLiteral("a device that can verify its owner, passwords in memory")},
         {QStringLiteral("secret-menu"), QStringLiteral("open a listed secret's context menu"),
          QStringLiteral("type")},
         {QStringLiteral("vault-dialog"), QStringLiteral("open the url, rotate or scanner dialog"),
          QStringLiteral("which")},
         {QStringLiteral("account-setup"), QStringLiteral("open the first-run setup at a page"),
          QStringLiteral("page")},
         {QStringLiteral("import-secrets"), QStringLiteral("open the import-secrets dialog")},
         {QStringLiteral("desktop"), QStringLiteral("the desktop's preference: dark or light"),
          QStringLiteral("scheme")},
         {QStringLiteral("progress-overlay"), QStringLiteral("the progress overlay over the page"),
          QStringLiteral("heading")},
         {QStringLiteral("samples"), QStringLiteral("sample secrets and contacts")},
         {QStringLiteral("grid"), QStringLiteral("lists as tiles")},
         {QStringLiteral("breached"),
          QStringLiteral("a login whose password the breach list names ({breached})"),
          QStringLiteral("file")},
         {QStringLiteral("breach-check-off"), QStringLiteral("turn the breach check off")},
         {QStringLiteral("edit-secret-dialog"), QStringLiteral("the edit dialog on that login")},
         {QStringLiteral("server"),
          QStringLiteral("a directory server, synced or unsynced ({server})"),
          QStringLiteral("state")},
         {QStringLiteral("archive-dialog"), QStringLiteral("the import or restore archive dialog"),
          QStringLiteral("which")},
         {QStringLiteral("pair-dialog"), QStringLiteral("the pairing offer or accept dialog"),
          QStringLiteral("which")},
         {QStringLiteral("change-password-dialog"),
          QStringLiteral("the change-password dialog at a step: password or next"),
          QStringLiteral("step")},
         {QStringLiteral("update-cipher-dialog"),
          QStringLiteral("the update-cipher dialog at a step: password or next"),
          QStringLiteral("step")},
         {QStringLiteral("compact-account-dialog"),
          QStringLiteral("the compact-account dialog at a step: password or next"),
          QStringLiteral("step")},
         {QStringLiteral("delete-account-dialog"),
          QStringLiteral("the delete-account dialog at a step: password or next"),
          QStringLiteral("step")},
         {QStringLiteral("export-folder"), QStringLiteral("the folder export dialog at a step"),
          QStringLiteral("step")},
         {QStringLiteral("second-device"),
          QStringLiteral("a second device paired through the server ({device})")},
         {QStringLiteral("corrupt-file"), QStringLiteral("a stored file with a flipped byte")},
         {QStringLiteral("check-files"), QStringLiteral("run the report's file check")},
         {QStringLiteral("time-travel"),
          QStringLiteral("a folder's history and the time-travel dialog from its last change")},
         {QStringLiteral("time-travel-secret"),
          QStringLiteral("the time-travel dialog with its changed secret opened")}},
        [](Shot &shot) {
            AppOptions options;
            options.location = shot.value(QStringLiteral("location"));
            options.signup = shot.values(QStringLiteral("signup"));
            options.banner = shot.value(QStringLiteral("banner"));
            options.successToast = shot.value(QStringLiteral("success-toast"));
            options.errorToast = shot.value(QStringLiteral("error-toast"));
            options.drawer = shot.isSet(QStringLiteral("drawer"));
            options.layouts = shot.isSet(QStringLiteral("layouts"));
            options.openDrawer = shot.isSet(QStringLiteral("open-drawer"));
            options.openSecretType = shot.isSet(QStringLiteral("open-secret-type"));
            options.signedOut = shot.isSet(QStringLiteral("signed-out"));
            options.deviceSignin = shot.isSet(QStringLiteral("device-signin"));
            options.standInDevice = shot.isSet(QStringLiteral("stand-in-device"));
            options.secretMenu = shot.value(QStringLiteral("secret-menu"));
            options.vaultDialog = shot.value(QStringLiteral("vault-dialog"));
            if (shot.isSet(QStringLiteral("account-setup")))
                options.accountSetupPage = shot.value(QStringLiteral("account-setup")).toInt();
            options.desktop = shot.value(QStringLiteral("desktop"));
            options.importSecrets = shot.isSet(QStringLiteral("import-secrets"));
            options.progressOverlay = shot.value(QStringLiteral("progress-overlay"));
            options.samples = shot.isSet(QStringLiteral("samples"));
            options.grid = shot.isSet(QStringLiteral("grid"));
            options.breachList = shot.value(QStringLiteral("breached"));
            options.breachCheckOff = shot.isSet(QStringLiteral("breach-check-off"));
            options.server = shot.value(QStringLiteral("server"));
            options.editSecretDialog = shot.isSet(QStringLiteral("edit-secret-dialog"));
            options.archiveDialog = shot.value(QStringLiteral("archive-dialog"));
            options.pairDialog = shot.value(QStringLiteral("pair-dialog"));
            for (const char *name :
                 {"change-password", "update-cipher", "compact-account", "delete-account"}) {
                const QString flag = QString::fromLatin1(name) + QStringLiteral("-dialog");
                if (shot.isSet(flag)) {
                    options.dangerZoneDialog = QString::fromLatin1(name);
                    options.dangerZoneStep = shot.value(flag);
                }
            }
            options.exportFolder = shot.value(QStringLiteral("export-folder"));
            options.secondDevice = shot.isSet(QStringLiteral("second-device"));
            options.corruptFile = shot.isSet(QStringLiteral("corrupt-file"));
            options.checkFiles = shot.isSet(QStringLiteral("check-files"));
            options.timeTravel = shot.isSet(QStringLiteral("time-travel"));
            options.timeTravelSecret = shot.isSet(QStringLiteral("time-travel-secret"));
            return takeApp(shot, std::move(options));
        }};
}
