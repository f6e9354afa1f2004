/*
 * Converts dates, clock times, zone offsets and other typed property values between vCard text and
 * structured values. The readers return nothing for text they refuse; the writers settle on one
 * spelling, so 1985-04-12 goes back out as 19850412. item() tries a date, then a clock time, then
 * keeps text that still looks like either as it was written. anyValue() and anyText() choose the
 * matching reader or writer by the property's VALUE type. Nothing is kept between calls apart from
 * one compiled pattern.
 */
#include "vcard/VcardDates.h"

#include "vcard/VcardValueText.h"

#include <QLocale>
#include <QRegularExpression>

namespace tvmcore {
namespace {

// ASCII digits only, so that number() can read whatever passes. all_of holds for an empty range,
// hence the separate test for empty text.
bool digits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// toInt() gives 0 for text it cannot read, so callers check digits() first. They pass at most four
// digits, which cannot overflow.
int number(QStringView text) {
    return text.toInt();
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

bool validMonth(QStringView month) {
    return month.size() == 2 && digits(month) && number(month) >= 1 && number(month) <= 12;
}

// Looks at the day alone, not at the month's length. 0 is refused because CalendarDate uses it for
// a missing day.
bool validDay(int day) {
    return day >= 1 && day <= 31;
}

// Splits items at commas; date and time texts hold no escapes.
std::vector<QStringView> items(QStringView text) {
    // The views point into the caller's text, which must outlive them. tokenize() keeps empty
    // parts: "1985,,1986" gives three items, the middle one empty.
    std::vector<QStringView> out;
    for (const QStringView item : text.tokenize(u','))
        out.push_back(item);
    return out;
}

// The first item `read` refuses ends the work and drops the values collected so far, so a list is
// never shortened silently. An empty part between two commas goes to `read` like the others.
template <typename T, typename Read>
std::optional<std::vector<T>> readList(QStringView text, const Read &read) {
    std::vector<T> values;
    for (const QStringView item : items(text)) {
        std::optional<T> value = read(item);
        if (!value)
            return std::nullopt;
        values.push_back(std::move(*value));
    }
    return values;
}

template <typename T, typename Write>
QString writeList(const std::vector<T> &values, const Write &write) {
    QStringList parts;
    for (const T &value : values)
        parts << write(value);
    return parts.join(u',');
}

} // namespace

// The length picks the form and the checks then confirm it, so sliced() never reaches past the
// end. 1985 and --04 are both four long; digits() tells them apart by refusing the dashes.
std::optional<CalendarDate> VcardDates::date(QStringView t) {
    // 19850412, 1985-04-12, 1985-04, 1985, --0412, --04, ---12
    if (t.size() == 8 && digits(t) && validMonth(t.sliced(4, 2)) && validDay(number(t.sliced(6))))
        return CalendarDate{.year = number(t.first(4)),
                            .month = t.sliced(4, 2).toString(),
                            .day = uint8_t(number(t.sliced(6)))};
    if (t.size() == 10 && t[4] == u'-' && t[7] == u'-' && digits(t.first(4)) &&
        validMonth(t.sliced(5, 2)) && digits(t.sliced(8)) && validDay(number(t.sliced(8))))
        return CalendarDate{.year = number(t.first(4)),
                            .month = t.sliced(5, 2).toString(),
                            .day = uint8_t(number(t.sliced(8)))};
    if (t.size() == 7 && t[4] == u'-' && digits(t.first(4)) && validMonth(t.sliced(5)))
        return CalendarDate{.year = number(t.first(4)), .month = t.sliced(5).toString(), .day = 0};
    if (t.size() == 4 && digits(t))
        return CalendarDate{.year = number(t), .month = {}, .day = 0};
    // Positions 2-3 are the month and 4-5 the day. kNoYear marks the missing year, which leaves 0
    // free for a text that says 0000.
    if (t.size() == 6 && t.startsWith(u"--") && digits(t.sliced(2)) && validMonth(t.sliced(2, 2)) &&
        validDay(number(t.sliced(4))))
        return CalendarDate{.year = kNoYear,
                            .month = t.sliced(2, 2).toString(),
                            .day = uint8_t(number(t.sliced(4)))};
    if (t.size() == 4 && t.startsWith(u"--") && validMonth(t.sliced(2)))
        return CalendarDate{.year = kNoYear, .month = t.sliced(2).toString(), .day = 0};
    if (t.size() == 5 && t.startsWith(u"---") && digits(t.sliced(3)) &&
        validDay(number(t.sliced(3))))
        return CalendarDate{.year = kNoYear, .month = {}, .day = uint8_t(number(t.sliced(3)))};
    return std::nullopt;
}

// The parts present decide the form: 1985, "04" and 12 give 19850412, without the day 1985-04,
// without the year --0412. The dash in 1985-04 matters, as date() has no form of six plain digits.
QString VcardDates::dateText(const CalendarDate &date) {
    const QString year = date.year == kNoYear
                             ? QString()
                             : QStringLiteral("%1").arg(date.year, 4, 10, QLatin1Char('0'));
    const QString day = date.day == 0 ? QString() : twoDigits(date.day);
    if (!year.isEmpty()) {
        if (date.month.isEmpty())
            return year;
        if (day.isEmpty())
            return year + u'-' + date.month;
        return year + date.month + day;
    }
    if (!date.month.isEmpty())
        return QStringLiteral("--") + date.month + day;
    return QStringLiteral("---") + day;
}

// Parts that are not given count as 0: "-0530" gives hours -5, minutes -30 and seconds 0.
std::optional<UtcOffsetHms> VcardDates::utcOffset(QStringView t) {
    if (t == u"Z" || t == u"z")
        return UtcOffsetHms{};
    if (t.size() < 3 || (t[0] != u'+' && t[0] != u'-'))
        return std::nullopt;
    // The sign goes on each part, so that "-0030" keeps it although its hours are 0;
    // utcOffsetText() looks for it on all three.
    const int sign = t[0] == u'-' ? -1 : 1;
    const QStringView rest = t.sliced(1);
    if (!digits(rest) || (rest.size() != 2 && rest.size() != 4 && rest.size() != 6))
        return std::nullopt;
    const int hours = number(rest.first(2));
    const int minutes = rest.size() >= 4 ? number(rest.sliced(2, 2)) : 0;
    const int seconds = rest.size() == 6 ? number(rest.sliced(4, 2)) : 0;
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return UtcOffsetHms{.hours = int8_t(sign * hours),
                        .minutes = int8_t(sign * minutes),
                        .seconds = int8_t(sign * seconds)};
}

// A zero offset is written as Z, whatever its text was. Minutes are written even when 0, seconds
// only when not: "+01" becomes +0100 and "-053000" becomes -0530.
QString VcardDates::utcOffsetText(const UtcOffsetHms &o) {
    if (o.hours == 0 && o.minutes == 0 && o.seconds == 0)
        return QStringLiteral("Z");
    const bool negative = o.hours < 0 || o.minutes < 0 || o.seconds < 0;
    QString text =
        (negative ? u'-' : u'+') + twoDigits(std::abs(o.hours)) + twoDigits(std::abs(o.minutes));
    if (o.seconds != 0)
        text += twoDigits(std::abs(o.seconds));
    return text;
}

// Takes only the compact form with all six clock digits and a zone. "T1022Z" and "T10:22:00Z" are
// refused here, and item() then keeps them as text.
std::optional<TimeOffset> VcardDates::time(QStringView t) {
    // T102200Z, T102200+0100, 102200-0500: seconds and a zone.
    if (t.startsWith(u'T') || t.startsWith(u't'))
        t = t.sliced(1);
    if (t.size() < 7 || !digits(t.first(6)))
        return std::nullopt;
    const int h = number(t.first(2)), m = number(t.sliced(2, 2)), s = number(t.sliced(4, 2));
    // Second 60 is allowed for a leap second.
    if (h > 23 || m > 59 || s > 60)
        return std::nullopt;
    // Whatever follows the seconds must be a zone as a whole, so a fraction as in "102200.5Z" is
    // refused here.
    const std::optional<UtcOffsetHms> offset = utcOffset(t.sliced(6));
    if (!offset)
        return std::nullopt;
    return TimeOffset{
        .time =
            TimeHms{.hour = uint8_t(h), .minute = uint8_t(m), .second = uint8_t(s), .subsecond = 0},
        .offset = *offset};
}

QString VcardDates::timeText(const TimeOffset &t) {
    return u'T' + twoDigits(t.time.hour) + twoDigits(t.time.minute) + twoDigits(t.time.second) +
           utcOffsetText(t.offset);
}

std::optional<DateAndOrTime> VcardDates::item(QStringView t) {
    if (std::optional<CalendarDate> d = date(t))
        return DateAndOrTime_Date{.field0 = std::move(*d)};
    // time() also reads a clock without its T, but among items that may be dates the T is required
    // before one counts as a time.
    if (std::optional<TimeOffset> clock = time(t);
        clock && (t.startsWith(u'T') || t.startsWith(u't')))
        return DateAndOrTime_Time{.field0 = *clock};
    // Anything else that reads as a date or time stays as written.
    static const QRegularExpression dateTimeText(
        QStringLiteral("^(\\d{4}|--\\d{0,2}|---\\d{2})?-?\\d{0,2}-?\\d{0,2}(T[\\d:.]{2,}(Z|[+-]\\d{"
                       "2}:?(\\d{2})?)?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // Each part of the pattern is optional, so it would match empty text too, which is ruled out
    // first. "19850412T1022" passes and is kept as text.
    if (!t.isEmpty() && t.toString() != QStringLiteral("T") && dateTimeText.match(t).hasMatch())
        return DateAndOrTime_DateTime{.field0 = t.toString()};
    return std::nullopt;
}

QString VcardDates::text(const DateAndOrTime &value) {
    return std::visit(
        tvm::Overloaded{[](const DateAndOrTime_Date &d) { return dateText(d.field0); },
                        [](const DateAndOrTime_DateTime &d) { return d.field0; },
                        [](const DateAndOrTime_Time &d) { return timeText(d.field0); }},
        value);
}

std::optional<std::vector<DateAndOrTime>> VcardDates::list(QStringView text) {
    return readList<DateAndOrTime>(text, [](QStringView t) { return item(t); });
}

QString VcardDates::text(const std::vector<DateAndOrTime> &values) {
    return writeList(values, [](const DateAndOrTime &v) { return text(v); });
}

// Text is unescaped and stays one value, so a comma does not split it; the list types split at
// commas and undo no escapes.
std::optional<AnyProperty> VcardDates::anyValue(QStringView raw, std::optional<ValueType> type) {
    // For date-time and timestamp values: their items are split but not checked, so these two
    // types are never refused.
    const auto texts = [&] {
        std::vector<QString> out;
        for (const QStringView t : items(raw))
            out.push_back(t.toString());
        return out;
    };
    switch (type.value_or(ValueType::text)) {
    case ValueType::text:
        return AnyProperty_Text{.field0 = VcardValueText::unescape(raw)};
    case ValueType::uri:
        return AnyProperty_Uri{.field0 = raw.toString()};
    case ValueType::languageTag:
        return AnyProperty_Language{.field0 = raw.toString()};
    case ValueType::boolean:
        if (raw.compare(u"TRUE", Qt::CaseInsensitive) == 0)
            return AnyProperty_Boolean{.field0 = true};
        if (raw.compare(u"FALSE", Qt::CaseInsensitive) == 0)
            return AnyProperty_Boolean{.field0 = false};
        return std::nullopt;
    case ValueType::integer:
        if (auto values = readList<int64_t>(raw, [](QStringView t) -> std::optional<int64_t> {
                bool ok = false;
                // A number outside 64 bits counts as a failure and refuses the list.
                const qlonglong v = t.toLongLong(&ok);
                return ok ? std::optional<int64_t>(v) : std::nullopt;
            }))
            return AnyProperty_Integer{.field0 = std::move(*values)};
        return std::nullopt;
    case ValueType::float_:
        if (auto values = readList<double>(raw, [](QStringView t) -> std::optional<double> {
                bool ok = false;
                // The C locale keeps the point as the decimal mark whatever the system's language.
                const double v = QLocale::c().toDouble(t, &ok);
                return ok ? std::optional<double>(v) : std::nullopt;
            }))
            return AnyProperty_Float{.field0 = std::move(*values)};
        return std::nullopt;
    case ValueType::date:
        if (auto values = readList<CalendarDate>(raw, [](QStringView t) { return date(t); }))
            return AnyProperty_Date{.field0 = std::move(*values)};
        return std::nullopt;
    case ValueType::time:
        if (auto values = readList<TimeOffset>(raw, [](QStringView t) { return time(t); }))
            return AnyProperty_Time{.field0 = std::move(*values)};
        return std::nullopt;
    case ValueType::dateTime:
        return AnyProperty_DateTime{.field0 = texts()};
    case ValueType::timestamp:
        return AnyProperty_Timestamp{.field0 = texts()};
    case ValueType::dateAndOrTime:
        if (auto values = list(raw))
            return AnyProperty_DateAndOrTime{.field0 = std::move(*values)};
        return std::nullopt;
    case ValueType::utcOffset:
        if (auto offset = utcOffset(raw))
            return AnyProperty_UtcOffset{.field0 = *offset};
        return std::nullopt;
    }
    return std::nullopt;
}

// Counterpart of anyValue(): the kinds it splits at commas are joined with them, and only text is
// escaped.
QString VcardDates::anyText(const AnyProperty &value) {
    const auto join = [](const std::vector<QString> &texts) {
        return writeList(texts, [](const QString &t) { return t; });
    };
    return std::visit(
        tvm::Overloaded{
            [](const AnyProperty_Text &v) { return VcardValueText::escape(v.field0); },
            [](const AnyProperty_Integer &v) {
                return writeList(v.field0, [](int64_t n) { return QString::number(n); });
            },
            [](const AnyProperty_Float &v) {
                // 17 significant digits are enough to read back the same double; 0.1 is written as
                // 0.10000000000000001.
                return writeList(v.field0, [](double n) { return QString::number(n, 'g', 17); });
            },
            [](const AnyProperty_Boolean &v) {
                return v.field0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            },
            [](const AnyProperty_Date &v) { return writeList(v.field0, &VcardDates::dateText); },
            [&](const AnyProperty_DateTime &v) { return join(v.field0); },
            [](const AnyProperty_Time &v) { return writeList(v.field0, &VcardDates::timeText); },
            [](const AnyProperty_DateAndOrTime &v) { return text(v.field0); },
            [&](const AnyProperty_Timestamp &v) { return join(v.field0); },
            [](const AnyProperty_Uri &v) { return v.field0; },
            [](const AnyProperty_UtcOffset &v) { return utcOffsetText(v.field0); },
            [](const AnyProperty_Language &v) { return v.field0; }},
        value);
}

} // namespace tvmcore
