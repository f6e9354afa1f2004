#pragma once

#include "ffi/api/types/ExtraFields.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/Value.h"

// One entry of the search index: a secret without its content.
struct Document {
    QUuid folderId{};
    QUuid secretId{};
    SecretMeta meta{};
    ExtraFields extra{};
};
TVM_VALUE(Document);
