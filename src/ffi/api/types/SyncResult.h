#pragma once

#include "ffi/api/types/RemoteResult.h"
#include "ffi/api/types/Value.h"

// The outcome of one sync: one result per server that took part.
struct SyncResult {
    std::vector<RemoteResult> remotes{};
};
TVM_VALUE(SyncResult);
