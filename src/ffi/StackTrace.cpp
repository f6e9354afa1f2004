/*
 * Formats up to 48 glibc stack frames as text, numbered from the caller as #0.
 */
#include "ffi/StackTrace.h"

#include <QStringList>

#if defined(__GLIBC__)
#include <execinfo.h>

#include <cstdlib>
#endif

QString StackTrace::current() {
#if defined(__GLIBC__)
    void *frames[48];
    const int count = backtrace(frames, int(std::size(frames)));
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    QStringList lines;
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(QString::fromLocal8Bit(symbols[i]));
    // The strings share one allocated block with the pointer array, so a single free releases them
    // all.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return {};
#endif
}
