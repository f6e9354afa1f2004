#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/CalendarDate.h"
#include "ffi/api/vcard/TimeOffset.h"

struct DateAndOrTime_Date {
    CalendarDate field0{};
};
TVM_VARIANT_VALUE(DateAndOrTime_Date);

// A date with a time, as text; the application writes and reads only this
// variant, with an ISO-8601 UTC instant.
struct DateAndOrTime_DateTime {
    QString field0{};
};
TVM_VARIANT_VALUE(DateAndOrTime_DateTime);

struct DateAndOrTime_Time {
    TimeOffset field0{};
};
TVM_VARIANT_VALUE(DateAndOrTime_Time);

// One date-and-or-time value of a card.
struct DateAndOrTime : tvm::Union<DateAndOrTime_Date, DateAndOrTime_DateTime, DateAndOrTime_Time> {
    using Union::Union;
};
TVM_VALUE(DateAndOrTime);
