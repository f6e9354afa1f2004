/*
 * Groups three lists of counts with one plain number. The lists start empty and the number at 0,
 * so a default value reads as nothing counted.
 */
#pragma once

#include "ffi/api/types/KindCount.h"
#include "ffi/api/types/TagCount.h"
#include "ffi/api/types/Value.h"
#include "ffi/api/types/VaultCount.h"

// Document counts over the whole account.
struct DocumentCount {
    std::vector<VaultCount> vaults{};
    std::vector<KindCount> kinds{};
    std::vector<TagCount> tags{};
    uint64_t favorites = 0;
};
TVM_VALUE(DocumentCount);
