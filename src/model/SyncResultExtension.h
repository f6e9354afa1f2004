#pragma once

#include "ffi/api/types/SyncResult.h"

class SyncResultExtension {
public:
    // True when any server's result is an error.
    static bool hasError(const SyncResult &result);
};
