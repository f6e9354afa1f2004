#pragma once

#include <QLocale>
#include <QString>

// A byte count for people, in units of 1000: "999 bytes", "1 kB", "1.5 MB",
// "42 GB". Below ten units one decimal is shown (none when it is zero);
// from ten units the value is rounded to a whole number. Digits and the
// decimal mark follow the locale's language.
QString formatBytes(quint64 count, const QLocale &locale = QLocale());
