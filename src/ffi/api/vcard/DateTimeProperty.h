#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/Parameters.h"

// A property whose value is a timestamp, as the core library writes it.
struct DateTimeProperty {
    std::optional<QString> group{};
    QString value{};
    std::optional<Parameters> parameters{};
};
TVM_VALUE(DateTimeProperty);
