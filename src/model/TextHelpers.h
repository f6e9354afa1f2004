#pragma once

class QDate;
class QLocale;

#include <QString>
#include <QStringList>

// Small text conversions shared by the screens. Cuts by UTF-16 units never
// split a surrogate pair: the pair is left out whole instead.

// At most `count` units from the start of the text.
QString leftUnits(const QString &text, qsizetype count);
// At most `count` units from the end of the text.
QString rightUnits(const QString &text, qsizetype count);

// Initials of a name: the first four pieces between single spaces, empty
// pieces dropped, each one's first character upper-cased.
QString toInitialString(const QString &name);

// Tags typed as one text: split at every "," and trimmed; empty tags are kept.
QStringList normalizeTags(const QString &text);

// A long address as its first five units, "..." and its last five; a text
// shorter than five units is returned unchanged.
QString abbreviateAddress(const QString &address);

// Dates have one form per kind everywhere, in the interface language (the
// default locale): a day and a month in the language's numeric short form
// with the whole year, a moment as that day followed by the language's time
// with seconds.

// The locale's short date pattern cut down to the skeleton's letters ("yMd"
// a day, "yM" a month), with the whole year: "M/d/yyyy", "dd.MM.yyyy".
QString datePattern(const QLocale &locale, const QString &skeleton);
// A day, like "12/16/2026" or "16.12.2026".
QString formatDay(const QDate &day);
// An ISO-8601 time as local time, like "3/5/2024 2:07:09 PM" or
// "05.03.2024 14:07:09". Throws std::invalid_argument for a text that is not
// an ISO-8601 time.
QString formatDateTime(const QString &iso8601);
