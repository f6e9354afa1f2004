/*
 * Chooses the glyph and the colour from the level once, at construction. Both lookups are static,
 * so they can be used without building an icon.
 */
#include "controls/SysMessageIcon.h"

SysMessageIcon::SysMessageIcon(SysMessageLevel level, QWidget *parent)
    : GlyphIcon(glyphFor(level), parent), _level(level) {
    setObjectName(QStringLiteral("sys-message-icon"));
    setColor(colorFor(level));
}

// Info and progress share the final return, which also serves a value outside the enum. With no
// default case, a compiler can warn when a new level is not handled.
char32_t SysMessageIcon::glyphFor(SysMessageLevel level) {
    switch (level) {
    case SysMessageLevel::warn:
        return 0xF083;
    case SysMessageLevel::error:
        return 0xF052;
    case SysMessageLevel::done:
        return 0xE2E6;
    case SysMessageLevel::info:
    case SysMessageLevel::progress:
        break;
    }
    return 0xE88E;
}

// Groups the levels as glyphFor does; the two should be changed together.
QColor SysMessageIcon::colorFor(SysMessageLevel level) {
    switch (level) {
    case SysMessageLevel::warn:
        return QColor::fromRgba(0xFFFF9800);
    case SysMessageLevel::error:
        return QColor::fromRgba(0xFFDE3730);
    case SysMessageLevel::done:
        return QColor::fromRgba(0xFF149300);
    case SysMessageLevel::info:
    case SysMessageLevel::progress:
        break;
    }
    return QColor::fromRgba(0xFF3970E9);
}
