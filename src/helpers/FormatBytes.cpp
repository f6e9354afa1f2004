/*
 * Scales a count down by thousands until it rounds below 1000, then formats it with the matching
 * unit.
 */
#include "helpers/FormatBytes.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<const char *, 7> units = {" kB", " MB", " GB", " TB", " PB", " EB", " ZB"};

QString compact(double value, const QLocale &locale) {
    const double tenths = std::round(value * 10) / 10;
    // 9.96 rounds to 10.0 tenths, so it skips this branch and reads "10", not "10.0".
    if (tenths < 10 && tenths != std::floor(tenths))
        return locale.toString(tenths, 'f', 1);
    return locale.toString(static_cast<qlonglong>(std::round(value)));
}

} // namespace

QString formatBytes(quint64 count, const QLocale &locale) {
    const QLocale language(locale.language());
    if (count < 1000)
        return language.toString(static_cast<qulonglong>(count)) + QStringLiteral(" bytes");
    // Starts in kB: 1500000 becomes 1500, then 1.5 with unit 1, " MB".
    double value = static_cast<double>(count) / 1000;
    std::size_t unit = 0;
    // 999.96 kB reads as 1 MB rather than "1000 kB".
    while (unit + 1 < units.size() && std::round(value) >= 1000) {
        value /= 1000;
        ++unit;
    }
    return compact(value, language) + QLatin1String(units[unit]);
}
