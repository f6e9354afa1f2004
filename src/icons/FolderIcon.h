#pragma once

#include "icons/GlyphIcon.h"

#include <QtGlobal>

// The icon of a folder, chosen by the flag word of its summary. The default
// folder is marked only where the caller asks for it.
class FolderIcon : public GlyphIcon {
    Q_OBJECT
public:
    explicit FolderIcon(quint64 flags, bool markDefault = false, QWidget *parent = nullptr);

    void setFolder(quint64 flags, bool markDefault = false);

    static char32_t codePointFor(quint64 flags, bool markDefault);
};
