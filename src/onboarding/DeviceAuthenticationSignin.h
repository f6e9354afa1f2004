#pragma once

#include "model/device/DeviceSecurityType.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class DeviceAuth;
class DeviceAuthenticationAction;

// The device road of sign-in: after the device has verified its owner, the
// password kept in the secure storage signs the account in.
class DeviceAuthenticationSignin : public QWidget {
    Q_OBJECT
public:
    static constexpr int autoStartDelayMs = 100;

    struct Options {
        QString accountId;
        std::function<void(const QString &password)> onPassword;
        bool autoStart = false;
        DeviceSecurityType securityType = DeviceSecurityType::unsupported;
        QList<QWidget *> actions;
    };

    DeviceAuthenticationSignin(DeviceAuth &device, Options options, QWidget *parent = nullptr);

    DeviceAuthenticationAction *action() const { return _action; }
    // Reads the kept password; nothing while a prompt is already open.
    void authenticate();

private:
    QCoro::Task<void> readPassword();

    DeviceAuth &_device;
    Options _options;
    DeviceAuthenticationAction *_action;
    bool _prompting = false;
};
