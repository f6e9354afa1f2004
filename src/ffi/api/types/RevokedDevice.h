#pragma once

#include "ffi/api/types/TrustedDevice.h"
#include "ffi/api/types/Value.h"

#include <vector>

// A device of the account that is revoked here, as it was when revoked, and
// the devices whose revocation of it counts (none named when this device
// knows none of their records).
struct RevokedDevice {
    TrustedDevice device{};
    std::vector<TrustedDevice> revokedBy{};
};
TVM_VALUE(RevokedDevice);
