#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/Parameters.h"
#include "ffi/api/vcard/TextListDelimiter.h"

// The components of a structured or multi-valued text (N, ORG, CATEGORIES)
// and the separator that joins them in vCard text.
struct TextListProperty {
    std::optional<QString> group{};
    std::vector<QString> value{};
    std::optional<Parameters> parameters{};
    TextListDelimiter delimiter = TextListDelimiter::comma;
};
TVM_VALUE(TextListProperty);
