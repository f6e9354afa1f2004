#pragma once

#include "ffi/api/types/Origin.h"
#include "ffi/api/types/RemoteResultValue.h"
#include "ffi/api/types/Value.h"

// What happened with one server in a sync.
struct RemoteResult {
    Origin origin{};
    RemoteResultValue result{};
};
TVM_VALUE(RemoteResult);
