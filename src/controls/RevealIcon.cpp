/*
 * Swaps between two glyphs, which are the only record of being open.
 */
#include "controls/RevealIcon.h"

RevealIcon::RevealIcon(bool isOpen, QWidget *parent)
    : GlyphIcon(isOpen ? openGlyph : closedGlyph, parent) {}

void RevealIcon::setOpen(bool open) {
    setCodePoint(open ? openGlyph : closedGlyph);
}
