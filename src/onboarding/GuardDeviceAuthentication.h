#pragma once

#include "model/device/DeviceSecurityType.h"

#include <QList>
#include <QWidget>

#include <optional>

class DeviceAuth;

// Puts the device's owner check in front of the child when guarded (the
// account asks for multi-factor sign-in); otherwise the child with the
// actions under it, 32 apart.
class GuardDeviceAuthentication : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool guarded = false;
        QWidget *child = nullptr;
        std::optional<DeviceSecurityType> securityType;
        bool autoStart = false;
        QList<QWidget *> actions;
    };

    GuardDeviceAuthentication(DeviceAuth &device, Options options, QWidget *parent = nullptr);
};
