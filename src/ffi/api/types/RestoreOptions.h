#pragma once

#include "ffi/api/types/Summary.h"
#include "ffi/api/types/Value.h"

// The folders of a backup archive to restore.
struct RestoreOptions {
    std::vector<Summary> selectedFolders{};
};
TVM_VALUE(RestoreOptions);
