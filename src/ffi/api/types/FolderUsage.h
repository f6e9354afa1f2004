#pragma once

#include "ffi/api/types/Summary.h"
#include "ffi/api/types/Value.h"

// The storage of one folder; it is shown as the sum of both sizes.
struct FolderUsage {
    Summary folder{};
    uint64_t firstSize = 0;
    uint64_t secondSize = 0;
};
TVM_VALUE(FolderUsage);
