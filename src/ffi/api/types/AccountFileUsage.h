#pragma once

#include "ffi/api/types/Summary.h"
#include "ffi/api/types/Value.h"

// The storage taken by attached files: per folder, in the order the folders
// arrived, the bytes of its files and a map whose size is its number of files.
struct AccountFileUsage {
    tvm::OrderedMap<Summary, std::pair<UInt128, tvm::OrderedMap<QString, tvm::OrderedSet<QString>>>>
        byFolder{};
    UInt128 totalSize{}; // also the total of the file integrity check
};
TVM_VALUE(AccountFileUsage);
