#pragma once

#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/Value.h"

// A stored secret as the core library reads it.
struct SecretData {
    std::optional<QUuid> id{};
    SecretMeta meta{};
    Secret secret;
};
TVM_VALUE(SecretData);
