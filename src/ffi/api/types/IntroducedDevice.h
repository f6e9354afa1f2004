#pragma once

#include "ffi/api/types/TrustedDevice.h"
#include "ffi/api/types/Value.h"

// A device another one brought into the account, as this device knows it.
struct IntroducedDevice {
    TrustedDevice device{};
    // When this device last read a record the device wrote (ISO-8601, UTC);
    // empty when none has been read here: not yet seen syncing.
    QString lastSeen{};
};
TVM_VALUE(IntroducedDevice);
