#pragma once

#include "ffi/api/types/SecretMeta.h"
#include "ffi/api/types/Value.h"

struct Secret;

// One custom field of a secret. A custom field is itself a secret, so the
// content is boxed: a row can be declared before the union that holds rows.
struct SecretRow {
    std::optional<QString> id{}; // the core library's; never made up here
    SecretMeta meta{};           // kind is the field's type, label its name
    tvm::Box<Secret> secret{};
};
TVM_VALUE(SecretRow);

// Whoever uses a row needs the content type as well. Included last, here and
// in UserData.h, so that the cycle row -> user data -> secret -> row resolves
// whichever of the three headers comes first.
#include "ffi/api/types/UserData.h"
