/*
 * Models a property value of unknown meaning as one of twelve small structs. Numbers, dates and
 * times come as lists, while text, booleans, URIs, UTC offsets and languages hold one value each.
 * The struct type tells the alternatives apart, since several hold the same C++ type.
 */
#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/CalendarDate.h"
#include "ffi/api/vcard/DateAndOrTime.h"
#include "ffi/api/vcard/TimeOffset.h"
#include "ffi/api/vcard/UtcOffsetHms.h"

struct AnyProperty_Text {
    QString field0{};
};
TVM_VARIANT_VALUE(AnyProperty_Text);

struct AnyProperty_Integer {
    std::vector<int64_t> field0{};
};
TVM_VARIANT_VALUE(AnyProperty_Integer);

struct AnyProperty_Float {
    std::vector<double> field0{};
};
TVM_VARIANT_VALUE(AnyProperty_Float);

struct AnyProperty_Boolean {
    // A plain bool has no constructor, so without an initializer a default-made value would be
    // indeterminate.
    bool field0 = false;
};
TVM_VARIANT_VALUE(AnyProperty_Boolean);

struct AnyProperty_Date {
    std::vector<CalendarDate> field0{};
};
TVM_VARIANT_VALUE(AnyProperty_Date);

// Stays as text, unlike AnyProperty_Date, whose items are split into year, month and day.
struct AnyProperty_DateTime {
    std::vector<QString> field0{};
};
TVM_VARIANT_VALUE(AnyProperty_DateTime);

struct AnyProperty_Time {
    std::vector<TimeOffset> field0{};
};
TVM_VARIANT_VALUE(AnyProperty_Time);

// Each item is itself a union, so one list can mix dates, date-times and times.
struct AnyProperty_DateAndOrTime {
    std::vector<DateAndOrTime> field0{};
};
TVM_VARIANT_VALUE(AnyProperty_DateAndOrTime);

struct AnyProperty_Timestamp {
    std::vector<QString> field0{};
};
TVM_VARIANT_VALUE(AnyProperty_Timestamp);

struct AnyProperty_Uri {
    QString field0{};
};
TVM_VARIANT_VALUE(AnyProperty_Uri);

struct AnyProperty_UtcOffset {
    UtcOffsetHms field0{};
};
TVM_VARIANT_VALUE(AnyProperty_UtcOffset);

struct AnyProperty_Language {
    QString field0{};
};
TVM_VARIANT_VALUE(AnyProperty_Language);

// The value of a property that the card has no field for, in the value type
// it was written in. The tags follow this union's own order, not ValueType's
// (integer is tag 1 here, index 8 there).
struct AnyProperty : tvm::Union<AnyProperty_Text, AnyProperty_Integer, AnyProperty_Float,
                                AnyProperty_Boolean, AnyProperty_Date, AnyProperty_DateTime,
                                AnyProperty_Time, AnyProperty_DateAndOrTime, AnyProperty_Timestamp,
                                AnyProperty_Uri, AnyProperty_UtcOffset, AnyProperty_Language> {
    using Union::Union;
};
TVM_VALUE(AnyProperty);
