#pragma once

#include "model/OrderedJson.h"
#include "model/SetOnce.h"
#include "model/device/DeviceInfo.h"

#include <QStringList>

// The device description: the device information without identifying values,
// built once at start-up. The core library gets its text at boot; error
// reports carry the object, without the computer's name.
class DeviceData {
public:
    // Never part of the description: they identify the device or its owner.
    static const QStringList identifyingKeys;

    static DeviceData &instance();

    // Reads the device information; a second call throws SetOnceError.
    void initialize();
    void initialize(DeviceInfo info);

    // Each throws SetOnceError before initialize().
    const DeviceInfo &deviceInfo() const { return _deviceInfo.get(); }
    const OrderedJson &device() const { return _device.get(); }
    const QString &deviceInfoJson() const { return _deviceInfoJson.get(); }
    bool isIpad() const { return false; }

    // The description as error reports carry it.
    OrderedJson reportDevice() const;

    // "platform" first, then every entry in order except date-times and the
    // identifying keys.
    static OrderedJson describe(const DeviceInfo &info, const QString &platform);

private:
    SetOnce<DeviceInfo> _deviceInfo{"deviceInfo"};
    SetOnce<OrderedJson> _device{"device"};
    SetOnce<QString> _deviceInfoJson{"deviceInfoJson"};
};
