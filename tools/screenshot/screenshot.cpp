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
//                  [--signed-out] [--device-signin] [--progress-overlay TEXT]
// --progress-overlay shows the progress overlay with that heading over a
// task that does not end before the picture is taken.
// --signup may be given more than once; --signed-out signs each new account
// out again (for the signed-out pages), --device-signin turns device sign-in
// on for each.
//                  [--drawer] (with --signup: sample folders, counts and tags,
//                  and the drawer placed over the page's leading edge)
//
// In the location, "{folder}" stands for the signed-in account's default
// folder id and "{secret}" for a made-up secret id.

#include "LayoutDemo.h"
#include "app/GuardedApplication.h"
#include "controls/AppBanner.h"
#include "controls/Toast.h"
#include "dialogs/OpenDialogs.h"
#include "dialogs/TypeChooserOpeners.h"
#include "icons/AppTheme.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/Detached.h"
#include "model/ports/AppNavigator.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "model/user/User.h"
#include "root/ApplicationStart.h"
#include "root/TolvenMarrisca.h"
#include "router/AppContext.h"
#include "router/AppDrawer.h"
#include "router/DrawerContent.h"
#include "router/DrawerModel.h"
#include "router/RootNavigator.h"
#include "router/Router.h"
#include "router/RouterConfig.h"
#include "router/SecretRoute.h"

#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

// main fills this by position, so the order here and the order there must match. Two neighbours of
// the same type, such as the drawer flags, could be swapped without any complaint from the
// compiler. --layouts has no member because main deals with it before the start.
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
    QString progressOverlay;
};

// Lets queued navigation, layout and painting settle.
QCoro::Task<void> settle(int milliseconds = 300) {
    // Suspends only this coroutine while the event loop goes on working. It is a fixed time, not a
    // check that anything has finished, so slower steps ask for more.
    co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
}

// Sample folders and counts for the drawer, and the drawer itself over the
// leading edge of the page with every section open.
QCoro::Task<void> placeDrawer(AppModel &model) {
    // Without a signed-in account there is nothing to hang the folders on, and no drawer is
    // placed.
    User *user = model.user();
    if (!user)
        co_return;
    const Summary work = co_await user->createFolder(QStringLiteral("Work"));
    const Summary family =
        co_await user->createFolder(QStringLiteral("Family photos and very long folder names"));
    // The folders are really created, because the counts need their ids, but the numbers are made
    // up and do not depend on any stored documents.
    DocumentCount count;
    count.vaults = {VaultCount{user->folders().findDefaultSummary().id, 42},
                    VaultCount{work.id, 1499}, VaultCount{family.id, 3}};
    count.kinds = {KindCount{1, 30}, KindCount{2, 12}, KindCount{14, 1500}};
    count.tags = {TagCount{QStringLiteral("banking"), 4}, TagCount{QStringLiteral("travel"), 7}};
    count.favorites = 5;
    // Set before the drawer is built, so the counts are there from its first layout.
    user->setDocumentCount(count);
    QWidget *root = RootNavigator::main();
    auto *drawer = new AppDrawer(model, *user, root);
    // This is a toggle, not a setting: it opens the tags only because they start out closed, and a
    // second call would close them again.
    drawer->content()->model()->toggleSection(DrawerRow::Section::tags);
    drawer->setFixedHeight(root->height());
    // The leading edge is on the right in a right-to-left language. With a page 1200 wide and a
    // drawer 300 wide, x is 900 there and 0 otherwise.
    drawer->move(root->layoutDirection() == Qt::RightToLeft ? root->width() - drawer->width() : 0,
                 0);
    // A child added to a parent that is already visible stays hidden until it is shown, and
    // raise() puts it above its siblings.
    drawer->show();
    drawer->raise();
}

// Works through the options in a fixed order: accounts, theme, location, size, then whatever lies
// over the page, and last the picture. The options are taken by value because the caller returns
// at the first wait, and the coroutine then needs its own copy. start is only pointed to, so it
// has to outlive the run.
QCoro::Task<void> shoot(ApplicationStart *start, Options options) {
    co_await settle();
    TolvenMarrisca *window = start->window();
    AppModel &model = AppContext::model();
    if (!options.language.isEmpty())
        model.globalPreferences().language().setLanguagePreference(options.language);
    for (const QString &name : options.signup) {
        SignInResponse response =
            co_await model.signUp(name, QStringLiteral("correct horse battery staple"), false);
        // Comes before the sign-out below, while the new account is still signed in.
        if (options.deviceSignin)
            co_await model.authPreferences().authentication().setDeviceSigninEnabled(
                response.account.address, true);
        if (options.signedOut)
            co_await model.signOut(false);
    }
    // Goes back to the root once the accounts are made, so that the page fits the new sign-in
    // state even when no --location follows.
    if (!options.signup.isEmpty()) {
        AppContext::go(QStringLiteral("/"));
        co_await settle();
    }
    // Applied after the sign-ups, since a new account brings its own theme, which would otherwise
    // replace this one. The second argument is true only for "dark"; "default" and "light" both
    // pass false.
    if (!options.theme.isEmpty())
        AppTheme::apply(options.theme, options.theme == QStringLiteral("dark"));
    if (!options.location.isEmpty()) {
        QString location = options.location;
        // With nobody signed in, "{folder}" is left in the location as it stands.
        if (const User *user = AppContext::user())
            location.replace(QStringLiteral("{folder}"),
                             SecretRoute::idText(user->folders().findDefaultSummary().id));
        // A new random id on each run, so it belongs to no stored secret and shows how a page
        // deals with an unknown one.
        location.replace(QStringLiteral("{secret}"),
                         QUuid::createUuid().toString(QUuid::WithoutBraces));
        AppContext::go(location);
    }
    window->resize(options.width, options.height);
    co_await settle(300);
    // Has to follow the resize: the drawer takes its height and position from the window once and
    // does not follow later changes.
    if (options.drawer)
        co_await placeDrawer(model);
    if (options.openSecretType) {
        // Started without waiting for it, because the task lasts as long as the dialog is open and
        // nobody is there to close it.
        detached(openSecretTypeDialog(window), QStringLiteral("secret type chooser"));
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
                // Far longer than the waits that are left, 400 and 300 ms, so the overlay is still
                // up when the picture is taken.
                co_await QCoro::sleepFor(std::chrono::seconds(30));
                co_return std::any();
            });
        // The list and the heading are passed as parameters instead of being captured. A coroutine
        // keeps its parameters in its own frame, but captures live in the lambda object, a
        // temporary that is gone after this statement while the coroutine is still waiting.
        detached(
            [](std::vector<ProgressTask> work, QString heading) -> QCoro::Task<void> {
                ProgressRun run = co_await openProgressOverlayDialog(std::move(work), heading);
                Q_UNUSED(run)
            }(std::move(tasks), options.progressOverlay),
            QStringLiteral("progress overlay"));
        co_await settle(400);
    }
    // The banner and the toasts come after all longer waits, so only the last 300 ms lie between
    // them and the picture.
    if (!options.banner.isEmpty())
        AppBanner::showErrorMessage(options.banner);
    if (!options.successToast.isEmpty())
        Toast::showSuccessMessage(options.successToast, nullptr,
                                  AppSnackBarAction{QStringLiteral("OPEN"), {}});
    if (!options.errorToast.isEmpty())
        Toast::showErrorMessage(options.errorToast);
    // Also the only wait after placeDrawer when no other overlay is asked for, so the drawer
    // relies on it to be laid out.
    co_await settle(300);
    // grab() paints the window and its child widgets, not the screen, so a separate top-level
    // window would not be in the picture. save() picks the format from the file name's ending and
    // gives false when it doesn't know it or can't write the file.
    const bool saved = window->grab().save(options.out);
    std::fprintf(stderr, "%s %s at %s\n", saved ? "saved" : "could not save",
                 qPrintable(options.out), qPrintable(AppContext::location()));
    // Ends here: the picture is all this run is for, and the process's
    // ordinary teardown has nothing to add to it.
    std::fflush(stderr);
    // Leaves without running destructors or exit handlers and without flushing stdio, which is why
    // stderr is flushed first. The exit code tells a script whether the file was written: 0 for
    // saved, 1 for not.
    std::_Exit(saved ? 0 : 1);
}

} // namespace

int main(int argc, char *argv[]) {
    // Has to exist before any widget is made and before the parser reads its arguments.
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
    const QCommandLineOption progressOverlay(QStringLiteral("progress-overlay"),
                                             QStringLiteral("the progress overlay over the page"),
                                             QStringLiteral("heading"));
    parser.addOptions({out, width, height, location, theme, language, signup, banner, successToast,
                       errorToast, drawer, layouts, openDrawer, openSecretType, signedOut,
                       deviceSignin, progressOverlay});
    // Ends the process by itself for --help and for an unknown option, so the code below sees only
    // options that were declared.
    parser.process(app);
    // Checked before the application starts, so a forgotten --out costs no sign-up. The code 2
    // keeps a wrong call apart from a picture that could not be saved, which gives 1.
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "--out is required\n");
        return 2;
    }
    // In the order of the members of Options. Width and height fall back to the defaults declared
    // above when not given, while text that is not a number becomes 0. values() keeps every
    // --signup in the order given.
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
                          parser.value(progressOverlay)};
    // Registered before the start object exists, so the layouts are in place when the first pages
    // are built.
    if (parser.isSet(layouts))
        registerLayoutDemo();

    // Lives on the stack until exec() returns, which keeps the pointer given to shoot valid for
    // the whole run.
    ApplicationStart start;
    // Connected before begin(), so the signal can't be missed. The lambda copies the options and
    // drops the task it gets back; a QCoro task starts at once and runs on without its handle.
    QObject::connect(&start, &ApplicationStart::shown, &start,
                     [&start, options] { shoot(&start, options); });
    start.begin({});
    // Runs the event loop that shoot's waits depend on. A finished run does not return from here,
    // since shoot ends the process itself.
    return app.exec();
}
