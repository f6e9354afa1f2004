#pragma once

#include "ffi/api/types/FolderUsage.h"
#include "ffi/api/types/Value.h"

// The storage taken by the account's folders.
struct AccountFolderUsage {
    UInt128 totalSize{};
    std::vector<FolderUsage> folders{};
};
TVM_VALUE(AccountFolderUsage);
