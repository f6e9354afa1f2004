// Takes screenshots of the application as a person would see it: runs the
// real start-up in whatever documents folder the environment gives (the
// script beside this file points HOME at a fresh one), optionally signs a new
// account up, goes to a location and saves the window as a PNG.
//
//   tvm_screenshot --out shot.png [--width 1200] [--height 800]
//                  [--location /settings] [--theme dark] [--language ar]
//                  [--signup "Account name"] [--banner TEXT]
//                  [--success-toast TEXT] [--error-toast TEXT]
//
// In the location, "{folder}" stands for the signed-in account's default
// folder id and "{secret}" for a made-up secret id.

#include "app/GuardedApplication.h"
#include "controls/AppBanner.h"
#include "controls/Toast.h"
#include "icons/AppTheme.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AppModel.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/LanguagePreference.h"
#include "model/user/User.h"
#include "root/ApplicationStart.h"
#include "root/TolvenMarrisca.h"
#include "router/AppContext.h"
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

struct Options {
    QString out;
    int width = 1200;
    int height = 800;
    QString location;
    QString theme;
    QString language;
    QString signup;
    QString banner;
    QString successToast;
    QString errorToast;
};

// Lets queued navigation, layout and painting settle.
QCoro::Task<void> settle(int milliseconds = 300) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
}

QCoro::Task<void> shoot(ApplicationStart *start, Options options) {
    co_await settle();
    TolvenMarrisca *window = start->window();
    AppModel &model = AppContext::model();
    if (!options.language.isEmpty())
        model.globalPreferences().language().setLanguagePreference(options.language);
    if (!options.signup.isEmpty()) {
        co_await model.signUp(options.signup, QStringLiteral("correct horse battery staple"),
                              false);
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
        location.replace(QStringLiteral("{secret}"),
                         QUuid::createUuid().toString(QUuid::WithoutBraces));
        AppContext::go(location);
    }
    window->resize(options.width, options.height);
    co_await settle(300);
    if (!options.banner.isEmpty())
        AppBanner::showErrorMessage(options.banner);
    if (!options.successToast.isEmpty())
        Toast::showSuccessMessage(options.successToast, nullptr,
                                  AppSnackBarAction{QStringLiteral("OPEN"), {}});
    if (!options.errorToast.isEmpty())
        Toast::showErrorMessage(options.errorToast);
    co_await settle(300);
    const bool saved = window->grab().save(options.out);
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
    parser.addOptions(
        {out, width, height, location, theme, language, signup, banner, successToast, errorToast});
    parser.process(app);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "--out is required\n");
        return 2;
    }
    const Options options{
        parser.value(out),       parser.value(width).toInt(), parser.value(height).toInt(),
        parser.value(location),  parser.value(theme),         parser.value(language),
        parser.value(signup),    parser.value(banner),        parser.value(successToast),
        parser.value(errorToast)};

    ApplicationStart start;
    QObject::connect(&start, &ApplicationStart::shown, &start,
                     [&start, options] { shoot(&start, options); });
    start.begin({});
    return app.exec();
}
