#include "icons/FolderIcon.h"

FolderIcon::FolderIcon(quint64 flags, bool markDefault, QWidget *parent)
    : GlyphIcon(codePointFor(flags, markDefault), parent) {}

void FolderIcon::setFolder(quint64 flags, bool markDefault) {
    setCodePoint(codePointFor(flags, markDefault));
}

char32_t FolderIcon::codePointFor(quint64 flags, bool markDefault) {
    // A folder can carry several flags; the first match in this order wins.
    if (flags & authenticatorFlag)
        return 0xF8F3;
    if (flags & archiveFlag)
        return 0xE149;
    if (flags & contactsFlag)
        return 0xE2C9;
    if (markDefault && (flags & defaultFlag))
        return 0xE617;
    return 0xE2C7;
}
