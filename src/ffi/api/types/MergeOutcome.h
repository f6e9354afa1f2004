#pragma once

#include "ffi/api/types/TrackedChanges.h"
#include "ffi/api/types/Value.h"

// What a merge changed locally.
struct MergeOutcome {
    uint64_t changes = 0;
    TrackedChanges tracked{};
};
TVM_VALUE(MergeOutcome);
