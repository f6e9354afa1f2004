#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/DateAndOrTime.h"
#include "ffi/api/vcard/Parameters.h"

// Dates and times; the contact form writes a single `dateTime` item.
struct DateAndOrTimeProperty {
    std::optional<QString> group{};
    std::vector<DateAndOrTime> value{};
    std::optional<Parameters> parameters{};
};
TVM_VALUE(DateAndOrTimeProperty);
