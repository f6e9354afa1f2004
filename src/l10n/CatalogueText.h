#pragma once

#include <QtGlobal>

// One text of a language's table: UTF-16 code units in static storage, so that a
// catalogue hands out its texts without copying them.
struct CatalogueText {
    const char16_t *text;
    qsizetype length;
};
