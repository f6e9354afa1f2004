#include "model/device/JoinedDevice.h"

#include "model/device/FullDeviceInfo.h"

#include <stdexcept>

JoinedDevice JoinedDevice::from(const TrustedDevice &device) {
    JoinedDevice joined{.device = device, .name = device.publicId};
    try {
        const FullDeviceInfo info = FullDeviceInfo::fromJson(device.deviceInfo);
        joined.isDesktop = info.isDesktop();
        const QString name = info.computerName().value_or(info.machine());
        if (!name.trimmed().isEmpty())
            joined.name = name;
    } catch (const std::invalid_argument &) {
    }
    return joined;
}
