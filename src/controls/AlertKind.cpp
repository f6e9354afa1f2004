/*
 * Maps an alert kind to its opaque colour and its icon's code point; error leaves the switch and
 * takes the value returned after it, as would a value outside the enum.
 */
#include "controls/AlertKind.h"

QColor alertKindColor(AlertKind kind) {
    switch (kind) {
    case AlertKind::warn:
        return QColor::fromRgba(0xFFFF9800);
    case AlertKind::info:
        return QColor::fromRgba(0xFF3970E9);
    case AlertKind::error:
        break;
    }
    return QColor::fromRgba(0xFFDE3730);
}

char32_t alertKindIcon(AlertKind kind) {
    switch (kind) {
    case AlertKind::warn:
        return 0xF083;
    case AlertKind::info:
        return 0xE88E;
    case AlertKind::error:
        break;
    }
    return 0xF8B6;
}
