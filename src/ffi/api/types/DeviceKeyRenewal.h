#pragma once

#include "ffi/api/types/Value.h"

// How far one other trusted device is with the account's renewed keys.
struct DeviceKeyRenewal {
    QString publicId{};
    // A record it wrote with the renewed keys has been read here.
    bool moved = false;
    // Its records sealed with retired keys after it had moved: refused.
    uint64_t refusedRecords = 0;
};
TVM_VALUE(DeviceKeyRenewal);
