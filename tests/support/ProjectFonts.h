#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace tvmtest {

// Lets the process see only the fonts the project chooses
// (tests/data/fonts/fonts.conf), so that what a test measures and what the
// screenshot tool draws never depend on the other fonts a machine has: its
// default sans-serif and monospace fonts differ in width. Call before the
// application object exists; fontconfig reads its configuration once.
inline void useProjectFonts() {
    qputenv("FONTCONFIG_FILE", QByteArrayLiteral(TVM_FONTCONFIG_FILE));
}

} // namespace tvmtest
