/*
 * Wraps a Kind with optional group and parameters; a default-constructed value already reads as
 * individual.
 */
#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/Kind.h"
#include "ffi/api/vcard/Parameters.h"

// What the card stands for.
struct KindProperty {
    std::optional<QString> group{};
    Kind value = Kind::individual;
    std::optional<Parameters> parameters{};
};
TVM_VALUE(KindProperty);
