#pragma once

#include "ffi/api/types/SecretRow.h"
#include "ffi/api/types/Value.h"

// The custom fields and the comment that every secret carries.
struct UserData {
    std::vector<SecretRow> fields{};
    std::optional<QString> comment{};
    std::optional<QString> extraText{}; // carried back as it came; never set here
};
TVM_VALUE(UserData);

// See SecretRow.h.
#include "ffi/api/types/Secret.h"
