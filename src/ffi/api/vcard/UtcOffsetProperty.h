#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/Parameters.h"
#include "ffi/api/vcard/UtcOffsetHms.h"

// An offset from UTC, with the group and parameters of a whole property.
struct UtcOffsetProperty {
    std::optional<QString> group{};
    UtcOffsetHms value{};
    std::optional<Parameters> parameters{};
};
TVM_VALUE(UtcOffsetProperty);
