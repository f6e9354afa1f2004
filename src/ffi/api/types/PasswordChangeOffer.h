#pragma once

#include "ffi/api/types/Value.h"

// A password change made on another device of the account that this device
// has not taken yet: this device still opens with its own password until
// its person types the new one.
struct PasswordChangeOffer {
    QString deviceId{}; // the device that changed it (TrustedDevice::publicId)
    QString arrived{};  // ISO-8601: when this device learnt of it, by its own clock
};
TVM_VALUE(PasswordChangeOffer);
