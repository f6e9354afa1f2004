#pragma once

#include "ffi/api/types/TrackedAccountChange.h"
#include "ffi/api/types/TrackedDeviceChange.h"
#include "ffi/api/types/TrackedFileChange.h"
#include "ffi/api/types/TrackedFolderChange.h"
#include "ffi/api/types/Value.h"

// The changes of a merge, by kind.
struct TrackedChanges {
    std::vector<TrackedFolderChange> identity{};
    std::vector<TrackedAccountChange> account{};
    std::vector<TrackedDeviceChange> device{};
    std::vector<TrackedFileChange> files{};
    tvm::OrderedMap<QUuid, std::vector<TrackedFolderChange>>
        folders{}; // per folder id, in the order the folders arrived
};
TVM_VALUE(TrackedChanges);
