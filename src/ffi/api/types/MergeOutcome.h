#pragma once

#include "ffi/api/types/SyncConflict.h"
#include "ffi/api/types/TrackedChanges.h"
#include "ffi/api/types/Value.h"

// What a merge changed locally.
struct MergeOutcome {
    uint64_t changes = 0;
    TrackedChanges tracked{};
    std::vector<SyncConflict> conflicts{}; // in the order they were met
};
TVM_VALUE(MergeOutcome);
