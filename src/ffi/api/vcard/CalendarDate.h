#pragma once

#include "ffi/api/types/Value.h"

// A calendar date; the month stays the text the core library gives.
struct CalendarDate {
    int32_t year = 0;
    QString month{};
    uint8_t day = 0;
};
TVM_VALUE(CalendarDate);
