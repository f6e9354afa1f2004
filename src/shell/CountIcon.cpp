#include "shell/CountIcon.h"

QString CountIcon::text(quint64 count) {
    if (count == 0)
        return {};
    if (count <= 1000)
        return QString::number(count);
    // Integer rounding keeps every 64-bit count exact.
    const quint64 thousands = count / 1000 + (count % 1000 >= 500 ? 1 : 0);
    return QString::number(thousands) + QLatin1Char('k');
}
