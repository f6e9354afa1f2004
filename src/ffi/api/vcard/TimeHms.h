#pragma once

#include "ffi/api/types/Value.h"

// A time of day; `subsecond` is in the core library's own unit.
struct TimeHms {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint32_t subsecond = 0;
};
TVM_VALUE(TimeHms);
