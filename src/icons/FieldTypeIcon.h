#pragma once

#include "icons/GlyphIcon.h"

// The icon of a custom-field type, given by its index:
// 0 note, 1 password, 2 link, 3 attachment.
class FieldTypeIcon : public GlyphIcon {
    Q_OBJECT
public:
    explicit FieldTypeIcon(int fieldType, QWidget *parent = nullptr);

    void setFieldType(int fieldType);

    static char32_t codePointFor(int fieldType);
};
