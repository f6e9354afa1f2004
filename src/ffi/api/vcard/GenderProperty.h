/*
 * Wraps a Gender with optional group and parameters; by default sex is none and identity absent.
 */
#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/Gender.h"
#include "ffi/api/vcard/Parameters.h"

// Sex and gender identity.
struct GenderProperty {
    std::optional<QString> group{};
    Gender value{};
    std::optional<Parameters> parameters{};
};
TVM_VALUE(GenderProperty);
