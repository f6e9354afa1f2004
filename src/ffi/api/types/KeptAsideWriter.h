#pragma once

#include "ffi/api/types/TrustedDevice.h"
#include "ffi/api/types/Value.h"

// Secrets a pairing kept aside that another device wrote and the account
// refused: that device as the kept copy knew it (its public id alone when
// the copy kept no record of it), and how many. Never brought in with the
// copy's own.
struct KeptAsideWriter {
    TrustedDevice device{};
    uint64_t count = 0;
};
TVM_VALUE(KeptAsideWriter);
