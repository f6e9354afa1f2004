#include "root/AppStartup.h"

#include "ffi/CoreLib.h"
#include "ffi/api/application/CoreApplication.h"
#include "model/AppModel.h"
#include "model/AppProvider.h"
#include "model/Detached.h"
#include "model/build/PackageData.h"
#include "model/device/DeviceData.h"
#include "model/errors/ErrorHandler.h"
#include "model/errors/ErrorHookHost.h"
#include "model/errors/ExceptionMessage.h"
#include "platform/UrlSchemeRegistration.h"

#include <QCoro/QCoroFuture>

namespace {

void installHooks() {
    ErrorHandler &handler = ErrorHandler::instance();
    // Failures of work that nobody awaits reach the handler through
    // detached(); what an event handler throws arrives here.
    if (auto *app = dynamic_cast<ErrorHookHost *>(QCoreApplication::instance())) {
        app->setErrorHook([&handler](std::exception_ptr error) {
            detached(handler.onErrorDetails(getExceptionDetails(error), std::nullopt),
                     QStringLiteral("report an error of an event handler"));
        });
    }
}

QCoro::Task<void> initialiseCoreLib() {
    co_await CoreLib::init();
}

QCoro::Task<void> prepareAndWire(AppModel &model) {
    co_await model.prepare();
    // The error screen reads the last error from the model, and reports
    // carry the application log's tail.
    ErrorHandler &handler = ErrorHandler::instance();
    handler.setKeeper(
        [&model](const UncaughtException &error) { model.setUncaughtException(error); });
    const std::shared_ptr<CoreApplication> app = model.app();
    handler.setLogTail([app] {
        const std::vector<QString> tail = app->currentLogTail();
        return QStringList(tail.begin(), tail.end());
    });
}

} // namespace

StartupSteps StartupSteps::standard(std::function<std::unique_ptr<AppModel>()> createModel) {
    return StartupSteps{
        .registerUrlScheme = [] { UrlSchemeRegistration::registerUrlScheme(); },
        // Qt's application object has bound the window system already.
        .initWindowManager = []() -> QCoro::Task<void> { co_return; },
        .installErrorHooks = &installHooks,
        .initCoreLib = &initialiseCoreLib,
        .initPackageData = [] { PackageData::instance().initialize(); },
        .initDeviceData = [] { DeviceData::instance().initialize(); },
        .createModel = std::move(createModel),
        .prepareModel = &prepareAndWire,
    };
}

QCoro::Task<std::unique_ptr<AppProvider>> prepareAppProvider(StartupSteps steps) {
    try {
        steps.registerUrlScheme();
    } catch (...) {
        // Registration is best effort and never holds start-up up.
    }
    co_await steps.initWindowManager();
    steps.installErrorHooks();
    co_await steps.initCoreLib();
    steps.initPackageData();
    steps.initDeviceData();
    std::unique_ptr<AppModel> model = steps.createModel();
    co_await steps.prepareModel(*model);
    co_return std::make_unique<AppProvider>(std::move(model));
}
