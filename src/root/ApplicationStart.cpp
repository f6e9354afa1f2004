#include "root/ApplicationStart.h"

#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "model/AppModel.h"
#include "model/AppProvider.h"
#include "model/AppRestart.h"
#include "model/DataFolder.h"
#include "model/Detached.h"
#include "model/build/BuildSettings.h"
#include "model/build/PackageData.h"
#include "model/device/DeviceAuth.h"
#include "model/device/DeviceData.h"
#include "model/errors/ErrorHandler.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/GlobalPreferences.h"
#include "model/preferences/UserPreferences.h"
#include "platform/AppLinkForwarder.h"
#include "platform/AppLinkServer.h"
#include "platform/AppLinks.h"
#include "platform/DesktopColorScheme.h"
#include "root/AppStartup.h"
#include "root/TolvenMarrisca.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

void ApplicationStart::nameApplication() {
    QCoreApplication::setApplicationName(BuildSettings::appTitle());
    QCoreApplication::setOrganizationName(BuildSettings::appTitle());
    QCoreApplication::setOrganizationDomain(QStringLiteral("tolvenmarrisca.org"));
    QGuiApplication::setApplicationDisplayName(BuildSettings::appTitle());
    // Ties the windows to the installed desktop entry (its icon and name).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tolvenmarrisca.TolvenMarrisca"));
}

bool ApplicationStart::handOverLink(const QStringList &arguments) {
    const QString link = AppLinks::findInArguments(arguments);
    return !link.isEmpty() && AppLinkForwarder::forward(AppLinkServer::defaultName(), link);
}

ApplicationStart::ApplicationStart() = default;

ApplicationStart::~ApplicationStart() = default;

void ApplicationStart::begin(const QStringList &arguments) {
    // Read now, while the file is the one running: a restart starts it again.
    AppRestart::instance().remember(QCoreApplication::applicationFilePath(), arguments.mid(1),
                                    QDir::currentPath());
    AppLinks &links = AppLinks::instance();
    // Links of later starts are kept until the model listens; when another
    // instance holds the name already, this one simply takes none.
    _linkServer = std::make_unique<AppLinkServer>(
        AppLinkServer::defaultName(), [&links](const QString &link) { links.deliver(link); });
    _linkServer->listen();
    const QString launching = AppLinks::findInArguments(arguments);
    if (!launching.isEmpty())
        links.deliver(launching);
    detached(run(), QStringLiteral("start up"));
}

std::unique_ptr<AppModel> ApplicationStart::createModel() {
    return std::make_unique<AppModel>(AppModelServices{
        .authPreferences = AuthPreferences::instance(),
        .globalPreferences = GlobalPreferences::instance(),
        .accountPreferences = AccountPreferences::instance(),
        .userPreferences = UserPreferences::instance(),
        .deviceAuth = _deviceAuth ? *_deviceAuth : DeviceAuth::instance(),
        .deviceData = DeviceData::instance(),
        .packageData = PackageData::instance(),
        .appLinks = AppLinks::instance(),
        .desktop = DesktopColorScheme::instance(),
        // The window wears the theme; see TolvenMarrisca.
        .applyTheme = {},
        // Moves an earlier version's folder out of Documents first.
        .documentsDirectory = [] { return DataFolder::prepare(); },
        .openApplication = &ApplicationImpl::create,
        .createAccountUser = &AccountUserImpl::create,
        .listAccounts = &AccountUserImpl::listAccounts,
    });
}

QCoro::Task<void> ApplicationStart::run() {
    std::exception_ptr failure;
    try {
        std::unique_ptr<AppProvider> provider =
            co_await prepareAppProvider(StartupSteps::standard([this] { return createModel(); }));
        _provider = std::move(provider);
        _window = std::make_unique<TolvenMarrisca>(*_provider);
        _window->resize(1024, 700);
        _window->show();
        emit shown();
    } catch (...) {
        failure = std::current_exception();
    }
    // No screen exists yet: the handler reports the failure and ends the
    // process with exit code 1.
    if (failure)
        co_await ErrorHandler::instance().onError(failure, std::nullopt);
}
