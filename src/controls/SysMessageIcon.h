#pragma once

#include "ffi/api/types/SysMessageLevel.h"
#include "icons/GlyphIcon.h"

#include <QColor>

// The icon of a message level; the transfer rows use the same glyphs.
class SysMessageIcon : public GlyphIcon {
    Q_OBJECT
public:
    explicit SysMessageIcon(SysMessageLevel level, QWidget *parent = nullptr);

    SysMessageLevel level() const { return _level; }

    static char32_t glyphFor(SysMessageLevel level);
    static QColor colorFor(SysMessageLevel level);

private:
    SysMessageLevel _level;
};
