#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/Parameters.h"

// A property whose value is a URI; the card field that holds it says which kind.
struct UriProperty {
    std::optional<QString> group{};
    QString value{};
    std::optional<Parameters> parameters{};
};
TVM_VALUE(UriProperty);
