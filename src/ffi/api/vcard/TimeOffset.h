#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/TimeHms.h"
#include "ffi/api/vcard/UtcOffsetHms.h"

// A time of day with its offset from UTC.
struct TimeOffset {
    TimeHms time{};
    UtcOffsetHms offset{};
};
TVM_VALUE(TimeOffset);
