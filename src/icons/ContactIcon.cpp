/*
 * Finds a contact's glyph in a table, for the constructor and setKind alike.
 */
#include "icons/ContactIcon.h"

#include <array>

namespace {
// The position is the kind, so the order must stay.
constexpr std::array<char32_t, 4> kContactGlyphs{
    0xF0D3, // individual
    0xF233, // group
    0xEA40, // organisation
    0xF1DB, // location
};
constexpr char32_t kAnyContact = 0xF22E;
} // namespace

ContactIcon::ContactIcon(int kind, QWidget *parent) : GlyphIcon(codePointFor(kind), parent) {}

void ContactIcon::setKind(int kind) {
    setCodePoint(codePointFor(kind));
}

char32_t ContactIcon::codePointFor(int kind) {
    // Checked before indexing: -1 or 4 gives the generic glyph.
    if (kind < 0 || kind >= int(kContactGlyphs.size()))
        return kAnyContact;
    return kContactGlyphs[kind];
}
