/*
 * Finds the glyph of a field type in a table, for the constructor and setFieldType alike.
 */
#include "icons/FieldTypeIcon.h"

#include <array>

namespace {
// Indexed by the type, so the order matters.
constexpr std::array<char32_t, 4> kFieldTypeGlyphs{
    0xE66D, // note
    0xF042, // password
    0xE250, // link
    0xE2BC, // attachment
};
} // namespace

FieldTypeIcon::FieldTypeIcon(int fieldType, QWidget *parent)
    : GlyphIcon(codePointFor(fieldType), parent) {}

void FieldTypeIcon::setFieldType(int fieldType) {
    setCodePoint(codePointFor(fieldType));
}

char32_t FieldTypeIcon::codePointFor(int fieldType) {
    // Checked before indexing: -1 or 4 shows the shared unknown glyph.
    if (fieldType < 0 || fieldType >= int(kFieldTypeGlyphs.size()))
        return unknownGlyph;
    return kFieldTypeGlyphs[fieldType];
}
