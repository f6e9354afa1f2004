/*
 * Lets one card field hold either a property of dates and times or a text property.
 */
#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/DateAndOrTimeProperty.h"
#include "ffi/api/vcard/TextProperty.h"

// Group and parameters sit inside field0, because the union has none of its own.
struct DateTimeOrTextProperty_DateTime {
    DateAndOrTimeProperty field0{};
};
TVM_VARIANT_VALUE(DateTimeOrTextProperty_DateTime);

struct DateTimeOrTextProperty_Text {
    TextProperty field0{};
};
TVM_VARIANT_VALUE(DateTimeOrTextProperty_Text);

// A birthday or anniversary: dates and times, or free text.
struct DateTimeOrTextProperty
    : tvm::Union<DateTimeOrTextProperty_DateTime, DateTimeOrTextProperty_Text> {
    using Union::Union;
};
TVM_VALUE(DateTimeOrTextProperty);
