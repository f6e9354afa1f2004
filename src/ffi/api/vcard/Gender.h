#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/Sex.h"

// The value of a GENDER property: a sex and a free-text identity.
struct Gender {
    Sex sex = Sex::none;
    std::optional<QString> identity{};
};
TVM_VALUE(Gender);
