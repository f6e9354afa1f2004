#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>

class AppLinkServer;
class AppModel;
class AppProvider;
class DeviceAuth;
class TolvenMarrisca;

// What the executable does between creating its application object and
// running the event loop: hands a launching link to a running instance, or
// else becomes the instance that later starts hand their links to, runs
// start-up and shows the window.
class ApplicationStart : public QObject {
    Q_OBJECT
public:
    // Names the application for its settings, reports and window system.
    static void nameApplication();
    // Hands the app link among the arguments to a running instance; true
    // when one took it, and this process has nothing more to do.
    static bool handOverLink(const QStringList &arguments);

    ApplicationStart();
    ~ApplicationStart() override;

    // Starts start-up; a failure of it goes to the error handler, which ends
    // the process. The window shows once start-up is done.
    void begin(const QStringList &arguments);
    // The device sign-in services the model is given, before begin(): by
    // default the platform's own.
    void setDeviceAuth(DeviceAuth *device) { _deviceAuth = device; }

    TolvenMarrisca *window() const { return _window.get(); }

signals:
    void shown();

private:
    QCoro::Task<void> run();
    std::unique_ptr<AppModel> createModel();

    std::unique_ptr<AppLinkServer> _linkServer;
    std::unique_ptr<AppProvider> _provider;
    std::unique_ptr<TolvenMarrisca> _window;
    DeviceAuth *_deviceAuth = nullptr;
};
