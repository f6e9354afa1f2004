#pragma once

#include "icons/GlyphIcon.h"

// The icon of a contact kind, given by the index of the vCard kind:
// 0 individual, 1 group, 2 organisation, 3 location.
class ContactIcon : public GlyphIcon {
    Q_OBJECT
public:
    explicit ContactIcon(int kind, QWidget *parent = nullptr);

    void setKind(int kind);

    // A kind outside the list gives the generic contact icon.
    static char32_t codePointFor(int kind);
};
