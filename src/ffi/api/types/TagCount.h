#pragma once

#include "ffi/api/types/Value.h"

// The number of documents that carry one tag.
struct TagCount {
    QString name{};
    uint64_t count = 0;
};
TVM_VALUE(TagCount);
