#include "model/device/JoinedDevice.h"

#include "model/device/FullDeviceInfo.h"

#include <stdexcept>

JoinedDevice JoinedDevice::from(const OfferEvent_Finished &finished) {
    JoinedDevice joined{.device = finished.field0, .name = finished.field0.publicId};
    try {
        const FullDeviceInfo info = FullDeviceInfo::fromJson(finished.field0.deviceInfo);
        joined.isDesktop = info.isDesktop();
        const QString name = info.computerName().value_or(info.machine());
        if (!name.trimmed().isEmpty())
            joined.name = name;
    } catch (const std::invalid_argument &) {
    }
    return joined;
}
