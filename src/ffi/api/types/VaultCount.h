#pragma once

#include "ffi/api/types/Value.h"

// The number of documents in one folder.
struct VaultCount {
    QUuid folderId{};
    uint64_t count = 0;
};
TVM_VALUE(VaultCount);
