#pragma once

#include "ffi/api/types/Value.h"

// a time-zone name
struct TimeZoneParameter_Text {
    QString field0{};
};
TVM_VARIANT_VALUE(TimeZoneParameter_Text);

struct TimeZoneParameter_Uri {
    QString field0{};
};
TVM_VARIANT_VALUE(TimeZoneParameter_Uri);

// The three numbers themselves, where the TZ property's offset variant holds
// a whole UtcOffsetProperty.
struct TimeZoneParameter_UtcOffset {
    int8_t hours = 0;
    int8_t minutes = 0;
    int8_t seconds = 0;
};
TVM_VARIANT_VALUE(TimeZoneParameter_UtcOffset);

// The TZ parameter (on an address).
struct TimeZoneParameter
    : tvm::Union<TimeZoneParameter_Text, TimeZoneParameter_Uri, TimeZoneParameter_UtcOffset> {
    using Union::Union;
};
TVM_VALUE(TimeZoneParameter);
