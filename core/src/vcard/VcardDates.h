#pragma once

#include "ffi/api/vcard/AnyProperty.h"
#include "ffi/api/vcard/DateAndOrTime.h"
#include "ffi/api/vcard/UtcOffsetHms.h"
#include "ffi/api/vcard/ValueType.h"

#include <QString>
#include <QStringView>

#include <limits>
#include <optional>
#include <vector>

namespace tvmcore {

// Dates, times and typed values of contact cards, read from and written to
// their vCard text.
//  - A date keeps what was written: year, month ("01".."12") and day, each
//    possibly left out ("--0412", "1985-04", "---12"); a missing year is
//    kNoYear, a missing month empty and a missing day 0.
//  - A time of day with seconds and a zone ("T102200Z", "T1022-0500") is a
//    time with its offset; every other date-time or time text is kept as
//    written, as the dateTime text variant.
class VcardDates {
public:
    static constexpr int32_t kNoYear = std::numeric_limits<int32_t>::min();

    // One item of a date-and-or-time list; nothing for text that is no
    // date or time at all.
    static std::optional<DateAndOrTime> item(QStringView text);
    // A whole comma-separated list; nothing when any item is not one.
    static std::optional<std::vector<DateAndOrTime>> list(QStringView text);
    static QString text(const DateAndOrTime &value);
    static QString text(const std::vector<DateAndOrTime> &values);

    static std::optional<CalendarDate> date(QStringView text);
    static QString dateText(const CalendarDate &date);
    static std::optional<TimeOffset> time(QStringView text);
    static QString timeText(const TimeOffset &time);

    // "Z", "+01", "+0100", "-053000".
    static std::optional<UtcOffsetHms> utcOffset(QStringView text);
    static QString utcOffsetText(const UtcOffsetHms &offset);

    // The value of a property the card has no field for, read in its VALUE
    // type (text when none is given); nothing when the text is not of it.
    static std::optional<AnyProperty> anyValue(QStringView raw, std::optional<ValueType> type);
    static QString anyText(const AnyProperty &value);
};

} // namespace tvmcore
