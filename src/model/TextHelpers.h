#pragma once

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

// An ISO-8601 time as local time in the interface language, like
// "Tue Mar 05 2024 14:07:09". Throws std::invalid_argument for a text that is
// not an ISO-8601 time.
QString formatDateTime(const QString &iso8601);
