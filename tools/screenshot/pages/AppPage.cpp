// Takes screenshots of the application as a person would see it: runs the
// real start-up in whatever documents folder the environment gives (the
// script beside this file points HOME at a fresh one), optionally signs a new
// account up, goes to a location and saves the window as a PNG.
//
//   tvm_screenshot --out shot.png [--width 1200] [--height 800]
//                  [--location /settings] [--theme dark] [--language ar]
//                  [--signup "Account name"] [--banner TEXT]
//                  [--layouts] [--open-drawer] [--open-secret-type]
//                  [--success-toast TEXT] [--error-toast TEXT]
//                  [--signed-out] [--device-signin] [--secret-menu TYPE]
//                  [--vault-dialog url|rotate] [--progress-overlay TEXT]
//                  [--account-setup PAGE] [--desktop dark|light] [--import-secrets]
// --progress-overlay shows the progress overlay with that heading over a
// task that does not end before the picture is taken.
// --signup may be given more than once; --signed-out signs each new account
// out again (for the signed-out pages), --device-signin turns device sign-in
// on for each.
//                  [--drawer] (with --signup: sample folders, counts and tags,
//                  and the drawer placed over the page's leading edge)
//                  [--samples] (with --signup: sample secrets and contacts)
//                  [--grid] (lists as tiles)
//                  [--breached FILE] (with --signup: a login whose password the
//                  sorted breach list FILE names, {breached} in --location)
//                  [--edit-secret-dialog] (the edit-secret dialog on that login)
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

#include "LayoutDemo.h"
#include "model/GuardedApplication.h"
#include "controls/AnimationSwitch.h"
#include "controls/AppBanner.h"
#include "controls/Toast.h"
#include "onboarding/dialogs/AccountSetupDialog.h"
#include "vault/dialogs/EditSecretDialog.h"
#include "onboarding/dialogs/ImportSecretsDialog.h"
#include "dialogs/OpenDialogs.h"
#include "secret_actions/dialogs/RotatePasswordDialog.h"
#include "secret_forms/dialogs/TypeChooserOpeners.h"
#include "secret_actions/dialogs/UrlDialog.h"
#include "ffi/api/user/AccountUser.h"
#include "ffi/api/vcard/Vcard.h"
#include "icons/AppTheme.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/ports/AppNavigator.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "model/preferences/UserPreferences.h"
#include "model/user/User.h"
#include "onboarding/AccountSetupPages.h"
#include "platform/DesktopColorScheme.h"
#include "root/ApplicationStart.h"
#include "root/TolvenMarrisca.h"
#include "navigation/AppContext.h"
#include "shell/AppDrawer.h"
#include "shell/DrawerContent.h"
#include "shell/DrawerModel.h"
#include "navigation/RootNavigator.h"
#include "navigation/Router.h"
#include "shell/RouterConfig.h"
#include "navigation/SecretRoute.h"
#include "secret_actions/DocumentContextMenu.h"
#include "secret_actions/NewSecret.h"
#include "secret_actions/SecretActions.h"

#include <QCommandLineParser>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

struct Options {
    QString out;
    int width = 1200;
    int height = 800;
    QString location;
    QString theme;
    QString language;
    QStringList signup;
    QString banner;
    QString successToast;
    QString errorToast;
    bool drawer = false;
    bool openDrawer = false;
    bool openSecretType = false;
    bool signedOut = false;
    bool deviceSignin = false;
    QString secretMenu;
    QString vaultDialog;
    int accountSetupPage = -1;
    QString desktop;
    bool importSecrets = false;
    QString progressOverlay;
    bool samples = false;
    bool grid = false;
    QString breachList;
    bool editSecretDialog = false;
};

// Lets queued navigation, layout and painting settle.
QCoro::Task<void> settle(int milliseconds = 300) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
}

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

// A handful of secrets of several types with tags and favourites in the
// default folder, and contacts; answers the first secret's id.
QCoro::Task<QUuid> addSamples(User &user) {
    const auto meta = [](SecretType kind, QString label, std::vector<QString> tags = {},
                         bool favorite = false) {
        SecretMeta made;
        made.kind = kind;
        made.label = std::move(label);
        made.lastUpdated = QStringLiteral("2024-03-05T14:07:09.000Z");
        made.tags = std::move(tags);
        made.favorite = favorite;
        return made;
    };
    const QString password = QStringLiteral("Tr0ub4dor&3-sample");
    std::vector<NewSecret> secrets{
        {meta(SecretType::account, QStringLiteral("Bank of Example online banking"),
              {QStringLiteral("banking"), QStringLiteral("family")}, true),
         Secret_Account{QStringLiteral("alice"), password, std::nullopt, {}}},
        {meta(SecretType::account, QStringLiteral("GitHub"), {QStringLiteral("work")}),
         Secret_Account{QStringLiteral("alice"), password, std::nullopt, {}}},
        {meta(SecretType::note, QStringLiteral("Wi-Fi at the cabin"), {}, true),
         Secret_Note{QStringLiteral("sample"), {}}},
        {meta(SecretType::password, QStringLiteral("Router admin")),
         Secret_Password{password, std::nullopt, {}}},
        {meta(SecretType::card, QStringLiteral("Travel card"), {QStringLiteral("travel")}),
         Secret_Card{QStringLiteral("4111111111111111"),
                     std::nullopt,
                     QStringLiteral("123"),
                     std::nullopt,
                     std::nullopt,
                     {}}},
        {meta(SecretType::note, QStringLiteral("Passport numbers for the whole family, renewed"
                                               " every ten years")),
         Secret_Note{QStringLiteral("sample"), {}}},
    };
    const Summary folder = user.folders().findDefaultSummary();
    const std::optional<QUuid> first =
        co_await createSecret(user, QStringLiteral("/all-secrets"), folder, secrets, false);
    if (const std::optional<Summary> contacts = user.folders().contact()) {
        std::vector<NewSecret> people;
        for (const char *name : {"Ada Lovelace", "alan turing", "Anne Bonny", "Grace Hopper",
                                 "\u00c9mile Zola", "Zoe Example"}) {
            const QString label = QString::fromUtf8(name);
            Vcard card;
            card.kind = KindProperty{std::nullopt, Kind::individual, std::nullopt};
            card.formattedName = {TextProperty{std::nullopt, label, std::nullopt}};
            people.push_back(
                {meta(SecretType::contact, label), Secret_Contact{tvm::Box<Vcard>(card), {}}});
        }
        co_await createSecret(user, QStringLiteral("/all-secrets"), *contacts, people, false);
    }
    co_return first.value_or(QUuid());
}

QCoro::Task<void> shoot(ApplicationStart *start, Options options) {
    co_await settle();
    TolvenMarrisca *window = start->window();
    AppModel &model = AppContext::model();
    if (!options.desktop.isEmpty())
        DesktopColorScheme::instance().takePortalValue(
            options.desktop == QStringLiteral("dark") ? 1 : 2);
    if (!options.language.isEmpty())
        model.globalPreferences().language().setLanguagePreference(options.language);
    for (const QString &name : options.signup) {
        SignInResponse response =
            co_await model.signUp(name, QStringLiteral("correct horse battery staple"), false);
        if (options.deviceSignin)
            co_await model.authPreferences().authentication().setDeviceSigninEnabled(
                response.account.address, true);
        if (options.signedOut)
            co_await model.signOut(false);
    }
    // The samples and the grid before the first list is built.
    QUuid first;
    if (User *user = AppContext::user(); user && options.samples) {
        first = co_await addSamples(*user);
        co_await settle();
    }
    // A login whose password the given breach list names ({breached}).
    QUuid breached;
    if (User *user = AppContext::user(); user && !options.breachList.isEmpty()) {
        co_await user->preferences().security().passwordCheck().setServer(
            user->address(), QUrl::fromLocalFile(options.breachList).toString());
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
        co_await settle();
    }
    if (User *user = AppContext::user(); user && options.grid)
        co_await user->preferences().gridView().setGridViewPreference(user->address(), true);
    if (!options.signup.isEmpty()) {
        AppContext::go(QStringLiteral("/"));
        co_await settle();
    }
    if (!options.theme.isEmpty())
        AppTheme::apply(options.theme, options.theme == QStringLiteral("dark"));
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
        location.replace(QStringLiteral("{secret}"),
                         QUuid::createUuid().toString(QUuid::WithoutBraces));
        AppContext::go(location);
    }
    window->resize(options.width, options.height);
    co_await settle(300);
    if (options.drawer)
        co_await placeDrawer(model);
    if (options.openSecretType) {
        detached(openSecretTypeDialog(window), QStringLiteral("secret type chooser"));
        co_await settle(300);
    }
    if (options.accountSetupPage >= 0) {
        detached(openAccountSetupDialog(), QStringLiteral("account setup"));
        co_await settle(300);
        if (auto *pages = window->findChild<AccountSetupPages *>()) {
            AnimationSwitch::setEnabled(false);
            for (int page = 0; page < options.accountSetupPage; ++page)
                pages->nextPage();
        }
        co_await settle(300);
    }
    if (options.importSecrets && model.user()) {
        detached(
            [](User *user) -> QCoro::Task<void> {
                QCoro::Task<std::optional<Result<Summary>>> dialog = openImportSecretsDialog(*user);
                std::optional<Result<Summary>> ignored = co_await std::move(dialog);
                Q_UNUSED(ignored)
            }(model.user()),
            QStringLiteral("import secrets"));
        co_await settle(300);
    }
    if (options.openDrawer) {
        AppNavigator::openDrawer(window);
        co_await settle(400);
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
        co_await settle(400);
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
    if (!options.vaultDialog.isEmpty())
        co_await settle(500);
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
        co_await settle(600);
    }
    QMenu *menu = nullptr;
    if (!options.secretMenu.isEmpty())
        menu = openSecretMenu(window, options.secretMenu);
    co_await settle(300);
    QPixmap picture = window->grab();
    if (menu) {
        // The menu is a window of its own: painted onto the picture where
        // it stands.
        QPainter painter(&picture);
        painter.drawPixmap(menu->pos() - window->mapToGlobal(QPoint(0, 0)), menu->grab());
    }
    const bool saved = picture.save(options.out);
    std::fprintf(stderr, "%s %s at %s\n", saved ? "saved" : "could not save",
                 qPrintable(options.out), qPrintable(AppContext::location()));
    // Ends here: the picture is all this run is for, and the process's
    // ordinary teardown has nothing to add to it.
    std::fflush(stderr);
    std::_Exit(saved ? 0 : 1);
}

} // namespace

int main(int argc, char *argv[]) {
    GuardedApplication app(argc, argv);
    ApplicationStart::nameApplication();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file"),
                                 QStringLiteral("file"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("window width"),
                                   QStringLiteral("pixels"), QStringLiteral("1200"));
    const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("window height"),
                                    QStringLiteral("pixels"), QStringLiteral("800"));
    const QCommandLineOption location(QStringLiteral("location"), QStringLiteral("where to go"),
                                      QStringLiteral("location"));
    const QCommandLineOption theme(QStringLiteral("theme"), QStringLiteral("default, light, dark"),
                                   QStringLiteral("id"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("language code"),
                                      QStringLiteral("code"));
    const QCommandLineOption signup(QStringLiteral("signup"),
                                    QStringLiteral("sign a new account up first"),
                                    QStringLiteral("name"));
    const QCommandLineOption banner(QStringLiteral("banner"), QStringLiteral("an error banner"),
                                    QStringLiteral("text"));
    const QCommandLineOption successToast(
        QStringLiteral("success-toast"), QStringLiteral("a success toast"), QStringLiteral("text"));
    const QCommandLineOption errorToast(QStringLiteral("error-toast"),
                                        QStringLiteral("an error toast"), QStringLiteral("text"));
    const QCommandLineOption drawer(QStringLiteral("drawer"),
                                    QStringLiteral("sample folders and the drawer over the page"));
    const QCommandLineOption layouts(QStringLiteral("layouts"),
                                     QStringLiteral("show the page layouts on the placeholders"));
    const QCommandLineOption openDrawer(QStringLiteral("open-drawer"),
                                        QStringLiteral("open the modal drawer"));
    const QCommandLineOption openSecretType(QStringLiteral("open-secret-type"),
                                            QStringLiteral("open the secret-type chooser"));
    const QCommandLineOption signedOut(QStringLiteral("signed-out"),
                                       QStringLiteral("sign each new account out again"));
    const QCommandLineOption deviceSignin(QStringLiteral("device-signin"),
                                          QStringLiteral("turn device sign-in on for each"));
    const QCommandLineOption secretMenu(QStringLiteral("secret-menu"),
                                        QStringLiteral("open a listed secret's context menu"),
                                        QStringLiteral("type"));
    const QCommandLineOption vaultDialog(QStringLiteral("vault-dialog"),
                                         QStringLiteral("open the url or rotate dialog"),
                                         QStringLiteral("which"));
    const QCommandLineOption accountSetup(QStringLiteral("account-setup"),
                                          QStringLiteral("open the first-run setup at a page"),
                                          QStringLiteral("page"));
    const QCommandLineOption importSecrets(QStringLiteral("import-secrets"),
                                           QStringLiteral("open the import-secrets dialog"));
    const QCommandLineOption desktop(QStringLiteral("desktop"),
                                     QStringLiteral("the desktop's preference: dark or light"),
                                     QStringLiteral("scheme"));
    const QCommandLineOption progressOverlay(QStringLiteral("progress-overlay"),
                                             QStringLiteral("the progress overlay over the page"),
                                             QStringLiteral("heading"));
    const QCommandLineOption samples(QStringLiteral("samples"),
                                     QStringLiteral("sample secrets and contacts"));
    const QCommandLineOption grid(QStringLiteral("grid"), QStringLiteral("lists as tiles"));
    const QCommandLineOption breachList(
        QStringLiteral("breached"),
        QStringLiteral("a login whose password the breach list names ({breached})"),
        QStringLiteral("file"));
    const QCommandLineOption editSecretDialog(QStringLiteral("edit-secret-dialog"),
                                              QStringLiteral("the edit dialog on that login"));
    parser.addOptions(
        {out,          width,           height,        location,        theme,      language,
         signup,       banner,          successToast,  errorToast,      drawer,     layouts,
         openDrawer,   openSecretType,  signedOut,     deviceSignin,    secretMenu, vaultDialog,
         accountSetup, desktop,         importSecrets, progressOverlay, samples,    grid,
         breachList,   editSecretDialog});
    parser.process(app);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "--out is required\n");
        return 2;
    }
    const Options options{parser.value(out),
                          parser.value(width).toInt(),
                          parser.value(height).toInt(),
                          parser.value(location),
                          parser.value(theme),
                          parser.value(language),
                          parser.values(signup),
                          parser.value(banner),
                          parser.value(successToast),
                          parser.value(errorToast),
                          parser.isSet(drawer),
                          parser.isSet(openDrawer),
                          parser.isSet(openSecretType),
                          parser.isSet(signedOut),
                          parser.isSet(deviceSignin),
                          parser.value(secretMenu),
                          parser.value(vaultDialog),
                          parser.isSet(accountSetup) ? parser.value(accountSetup).toInt() : -1,
                          parser.value(desktop),
                          parser.isSet(importSecrets),
                          parser.value(progressOverlay),
                          parser.isSet(samples),
                          parser.isSet(grid),
                          parser.value(breachList),
                          parser.isSet(editSecretDialog)};
    if (parser.isSet(layouts))
        registerLayoutDemo();

    ApplicationStart start;
    QObject::connect(&start, &ApplicationStart::shown, &start,
                     [&start, options] { shoot(&start, options); });
    start.begin({});
    return app.exec();
}
