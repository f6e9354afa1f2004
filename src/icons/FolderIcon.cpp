/*
 * Reduces a folder's flag word to one glyph by testing its bits in a fixed order, for the
 * constructor and setFolder alike.
 */
#include "icons/FolderIcon.h"

#include "ffi/api/types/FolderFlags.h"

FolderIcon::FolderIcon(quint64 flags, bool markDefault, QWidget *parent)
    : GlyphIcon(codePointFor(flags, markDefault), parent) {}

void FolderIcon::setFolder(quint64 flags, bool markDefault) {
    setCodePoint(codePointFor(flags, markDefault));
}

char32_t FolderIcon::codePointFor(quint64 flags, bool markDefault) {
    // A folder can carry several flags; the first match in this order wins.
    if (flags & FolderFlags::Authenticator)
        return 0xF8F3;
    if (flags & FolderFlags::Archive)
        return 0xE149;
    if (flags & FolderFlags::Contacts)
        return 0xE2C9;
    // Unless the caller asks for the mark, a default folder gets the plain glyph below.
    if (markDefault && (flags & FolderFlags::Default))
        return 0xE617;
    return 0xE2C7;
}
