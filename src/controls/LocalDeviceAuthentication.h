#pragma once

#include "model/device/DeviceSecurityType.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class DeviceAuth;
class QVBoxLayout;

// A gate: the device must verify its owner before the child shows. Once
// passed it stays open while the view lives.
class LocalDeviceAuthentication : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QWidget *child = nullptr;
        // Asked of the device when absent.
        std::optional<DeviceSecurityType> securityType;
        bool autoStart = false;
        std::function<void()> onAuthenticated;
        QList<QWidget *> actions;
    };

    LocalDeviceAuthentication(DeviceAuth &device, Options options, QWidget *parent = nullptr);

    bool isAuthenticated() const { return _authenticated; }
    // Asks the device; nothing while a prompt is already open.
    void authenticate();

private:
    QCoro::Task<void> loadSecurityType();
    QCoro::Task<void> runAuthentication();
    void showGate();
    void showChild();

    DeviceAuth &_device;
    Options _options;
    QVBoxLayout *_column;
    QWidget *_gate = nullptr;
    bool _authenticated = false;
    bool _prompting = false;
};
