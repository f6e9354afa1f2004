#pragma once

#include "ffi/api/types/Value.h"

// An offset from UTC; every component carries its own sign.
struct UtcOffsetHms {
    int8_t hours = 0;
    int8_t minutes = 0;
    int8_t seconds = 0;
};
TVM_VALUE(UtcOffsetHms);
