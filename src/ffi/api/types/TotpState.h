#pragma once

#include "ffi/api/types/Value.h"

// The current one-time code of an authenticator.
struct TotpState {
    uint64_t expiresIn = 0; // seconds
    QString code{};
};
TVM_VALUE(TotpState);
