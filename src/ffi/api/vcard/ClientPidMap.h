#pragma once

#include "ffi/api/types/Value.h"

// The URI of the source that PID parameters refer to by number.
struct ClientPidMap {
    uint64_t source = 0;
    QString uri{};
};
TVM_VALUE(ClientPidMap);
