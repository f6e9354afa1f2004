#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class AppModel;
class AppProvider;

// The steps of start-up after the application object exists, each
// replaceable so that tests can follow their order.
struct StartupSteps {
    // Registers the URL scheme for the current user; not awaited, and its
    // failures are ignored.
    std::function<void()> registerUrlScheme;
    std::function<QCoro::Task<void>()> initWindowManager;
    // Routes uncaught errors to the error handler.
    std::function<void()> installErrorHooks;
    // Loads, checks and initialises the core library.
    std::function<QCoro::Task<void>()> initCoreLib;
    std::function<void()> initPackageData;
    std::function<void()> initDeviceData;
    std::function<std::unique_ptr<AppModel>()> createModel;
    std::function<QCoro::Task<void>(AppModel &model)> prepareModel;

    // The application's own steps around the given model factory.
    static StartupSteps standard(std::function<std::unique_ptr<AppModel>()> createModel);
};

// Runs start-up in its fixed order: the URL scheme, the window manager, the
// error hooks, the core library, the package and device information, then
// the application model, built and prepared; answers the provider list.
// A failure of any awaited step ends start-up with that failure.
QCoro::Task<std::unique_ptr<AppProvider>> prepareAppProvider(StartupSteps steps);
