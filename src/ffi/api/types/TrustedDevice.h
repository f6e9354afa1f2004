#pragma once

#include "ffi/api/types/Value.h"

// One device the account trusts. Devices are told apart by publicId.
struct TrustedDevice {
    QByteArray rawBytes{}; // the core library's own; sent back unchanged on revoke
    QString deviceInfo{};  // the device description, a JSON object
    QString created{};     // ISO-8601
    QString publicId{};
};
TVM_VALUE(TrustedDevice);
