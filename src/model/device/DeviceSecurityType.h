#pragma once

#include <QString>

// How the device verifies its owner.
enum class DeviceSecurityType { biometric, pin, unsupported };

// "DeviceSecurityType." followed by the value name.
QString toString(DeviceSecurityType type);
