#pragma once

#include <QString>

// The number at the end of a drawer entry: the count in decimal digits, or
// above 1000 the count in thousands (rounded, halves away from zero) with
// "k". Painted by the drawer's delegate; nothing is shown for 0.
class CountIcon {
public:
    static QString text(quint64 count);
};
