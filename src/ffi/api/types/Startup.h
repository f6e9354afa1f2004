#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/Value.h"

// The result of booting the core library.
struct Startup {
    std::vector<AccountInfo> accounts{}; // found on this device
};
TVM_VALUE(Startup);
