#pragma once

#include "ffi/api/types/SecretType.h"
#include "ffi/api/types/Value.h"

// The filter chips of a full-text search; a dimension without chips is empty.
struct QueryFilter {
    std::vector<QString> tags{};
    std::vector<QUuid> folders{};
    std::vector<SecretType> types{};
};
TVM_VALUE(QueryFilter);
