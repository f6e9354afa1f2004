#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/TextProperty.h"
#include "ffi/api/vcard/UriProperty.h"
#include "ffi/api/vcard/UtcOffsetProperty.h"

struct TimeZoneProperty_Text {
    TextProperty field0{};
};
TVM_VARIANT_VALUE(TimeZoneProperty_Text);

struct TimeZoneProperty_Uri {
    UriProperty field0{};
};
TVM_VARIANT_VALUE(TimeZoneProperty_Uri);

// A whole property, group and parameters included, unlike the offset of the
// TZ parameter.
struct TimeZoneProperty_UtcOffset {
    UtcOffsetProperty field0{};
};
TVM_VARIANT_VALUE(TimeZoneProperty_UtcOffset);

// The TZ property.
struct TimeZoneProperty
    : tvm::Union<TimeZoneProperty_Text, TimeZoneProperty_Uri, TimeZoneProperty_UtcOffset> {
    using Union::Union;
};
TVM_VALUE(TimeZoneProperty);
