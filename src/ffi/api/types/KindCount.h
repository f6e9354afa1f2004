#pragma once

#include "ffi/api/types/Value.h"

// The number of documents of one secret type.
struct KindCount {
    uint8_t kind = 0; // the numeric type id (index plus one), not the index
    uint64_t count = 0;
};
TVM_VALUE(KindCount);
