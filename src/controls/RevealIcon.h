#pragma once

#include "icons/GlyphIcon.h"

// The open or closed marker of an expandable row: expand-less when open,
// expand-more when closed, in the secondary text colour.
class RevealIcon : public GlyphIcon {
    Q_OBJECT
public:
    static constexpr char32_t openGlyph = 0xE5CE;
    static constexpr char32_t closedGlyph = 0xE5CF;

    explicit RevealIcon(bool isOpen, QWidget *parent = nullptr);

    bool isOpen() const { return codePoint() == openGlyph; }
    void setOpen(bool open);
};
