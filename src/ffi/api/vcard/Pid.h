#pragma once

#include "ffi/api/types/Value.h"

// One property identifier of a PID parameter; `source` names a ClientPidMap
// of the card.
struct Pid {
    uint64_t local = 0;
    std::optional<uint64_t> source{};
};
TVM_VALUE(Pid);
