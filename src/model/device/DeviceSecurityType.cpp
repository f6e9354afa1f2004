/*
 * Maps each enumerator to a fixed, untranslated text; a value outside the enumeration falls
 * through the switch and gives a null string.
 */
#include "model/device/DeviceSecurityType.h"

QString toString(DeviceSecurityType type) {
    switch (type) {
    case DeviceSecurityType::biometric:
        return QStringLiteral("DeviceSecurityType.biometric");
    case DeviceSecurityType::pin:
        return QStringLiteral("DeviceSecurityType.pin");
    case DeviceSecurityType::unsupported:
        return QStringLiteral("DeviceSecurityType.unsupported");
    }
    return {};
}
