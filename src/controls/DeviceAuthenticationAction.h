#pragma once

#include "model/device/DeviceSecurityType.h"

#include <QList>
#include <QWidget>

#include <functional>

class DeviceAuthButton;

// The unlock button with the given views under it, 32 apart.
class DeviceAuthenticationAction : public QWidget {
    Q_OBJECT
public:
    DeviceAuthenticationAction(DeviceSecurityType type, std::function<void()> onAuthenticate,
                               QList<QWidget *> actions, QWidget *parent = nullptr);

    DeviceAuthButton *button() const { return _button; }

private:
    DeviceAuthButton *_button;
};
