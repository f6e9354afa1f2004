#pragma once

#include "ffi/api/types/Value.h"

// Where a stored file belongs.
struct SecretPath {
    QUuid folderId{};
    QUuid secretId{};
};
TVM_VALUE(SecretPath);
