#pragma once

#include "icons/GlyphIcon.h"

#include <optional>

// The icon of a secret type, given by its numeric id (1 to 15). A contact
// with a known kind shows the icon of that kind.
class SecretIcon : public GlyphIcon {
    Q_OBJECT
public:
    // `contactKind` is the index of the contact's vCard kind (see ContactIcon).
    explicit SecretIcon(int secretTypeId, std::optional<int> contactKind = std::nullopt,
                        QWidget *parent = nullptr);

    void setSecretType(int secretTypeId, std::optional<int> contactKind = std::nullopt);

    static char32_t codePointFor(int secretTypeId, std::optional<int> contactKind = std::nullopt);
};
