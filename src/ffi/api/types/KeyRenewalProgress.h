#pragma once

#include "ffi/api/types/DeviceKeyRenewal.h"
#include "ffi/api/types/TrustedDevice.h"
#include "ffi/api/types/Value.h"

#include <vector>

// The account's last key renewal this device made or adopted: the devices
// whose revocation it followed (as they were when revoked), and each other
// device still trusted. Both empty when no renewal is watched.
struct KeyRenewalProgress {
    std::vector<TrustedDevice> revoked{};
    std::vector<DeviceKeyRenewal> devices{};
};
TVM_VALUE(KeyRenewalProgress);
