// An app bar over the main navigator with one dialog open on it:
//     dialogs_gallery --dialog alert|progress --theme dark --language ar --width 767 --out x.png
#include "model/build/PackageData.h"
#include "controls/StandardAppBar.h"
#include "controls/StartAlignment.h"
#include "dialogs/AccountLockedDialog.h"
#include "dialogs/ConfirmWithWarning.h"
#include "navigation/DialogRoute.h"
#include "dialogs/FolderInfoDialog.h"
#include "dialogs/GenericAlertDialog.h"
#include "dialogs/ProgressOverlayDialog.h"
#include "icons/AppTheme.h"
#include "l10n/AppLocalizationsScope.h"
#include "model/AccountNotifier.h"
#include "model/DeepLink.h"
#include "model/Detached.h"
#include "model/NavigationHistory.h"
#include "navigation/RootNavigator.h"
#include "navigation/RootRedirect.h"
#include "navigation/Router.h"
#include "navigation/ScreenFactories.h"
#include "shell/AppScreens.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A step that reports once and then waits for longer than the picture takes.
QCoro::Task<std::any> slowStep(ProgressCallback step) {
    step(ProgressStep{QStringLiteral("Saving secret \"Bank of Example\"..."), std::nullopt, 0.4});
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(60 * 60 * 1000);
    co_await timer;
    co_return std::any();
}

void openDialog(const QString &which) {
    if (which == QLatin1String("progress")) {
        ProgressTask task = [](const ProgressCallback &step, const std::vector<std::any> &) {
            return slowStep(step);
        };
        DialogRoute::push(
            QStringLiteral("progress-overlay"), DialogRoute::Kind::modal,
            new ProgressOverlayDialog({task}, std::chrono::milliseconds(0), std::nullopt, nullptr));
        return;
    }
    if (which == QLatin1String("folder-info")) {
        Summary folder;
        folder.id = QUuid::fromString(QStringLiteral("6f1c2a9e-4b7d-4e0a-9c3b-2d8e5f7a1b64"));
        folder.name = QStringLiteral("Documents");
        detached(openFolderInfo(folder), QStringLiteral("folder info"));
        return;
    }
    if (which == QLatin1String("revoke")) {
        detached(confirmRevokeDevice(RootNavigator::main()), QStringLiteral("revoke device"));
        return;
    }
    if (which == QLatin1String("locked")) {
        DialogRoute::push(QStringLiteral("account-locked"), DialogRoute::Kind::modal,
                          new AccountLockedDialog);
        return;
    }
    auto *content = new QLabel(QStringLiteral(
        "The inactivity lock signs the account out after the chosen number of minutes "
        "without a key press or a click in the window."));
    content->setWordWrap(true);
    StartAlignment::apply(content);
    DialogRoute::push(QStringLiteral("alert"), DialogRoute::Kind::modal,
                      new GenericAlertDialog(QStringLiteral("Help"), content));
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        {{"theme", "default, dark or light", "theme", "default"},
         {"language", "interface language", "code", "en"},
         {"width", "window width", "pixels", "767"},
         {"dialog", "alert, progress, locked, folder-info, revoke or none", "dialog", "alert"},
         {"out", "picture to write", "file"}});
    parser.process(app);
    const QString themeId = parser.value("theme");
    const int width = parser.value("width").toInt();
    PackageInfo package = PackageData::readFromPlatform();
    package.appName = QStringLiteral("Tolven Marrisca");
    PackageData::instance().initialize(package);
    AppTheme::apply(themeId, themeId == QLatin1String("dark"));

    AccountNotifier accounts;
    DeepLink deepLink;
    NavigationHistory history;
    RootRedirect redirect{accounts, deepLink, history, [] { return std::nullopt; }};
    Router router([&redirect](const QString &requested, const Location &location) {
        return redirect.redirect(requested, location);
    });
    router.go(QStringLiteral("/settings/about"));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scope = new AppLocalizationsScope(parser.value("language"), [&router](QWidget *) {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *title = new QLabel(QStringLiteral("About"));
        column->addWidget(new StandardAppBar(title, std::nullopt, true));
        column->addWidget(new RootNavigator(router, AppScreens::factories()), 1);
        return page;
    });
    layout->addWidget(scope);
    window.resize(width, 640);
    window.show();
    const QString dialog = parser.value("dialog");
    QTimer::singleShot(200, &app, [dialog] {
        if (dialog != QLatin1String("none"))
            openDialog(dialog);
    });
    const QString out = parser.value("out");
    if (out.isEmpty())
        return app.exec();
    QTimer::singleShot(900, &app, [&window, out, &app] {
        window.grab().save(out);
        app.quit();
    });
    return app.exec();
}
