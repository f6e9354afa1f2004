#pragma once

#include "ffi/api/vcard/RelatedType.h"

#include <QString>

class AppLocalizations;

// The display titles of a related person's TYPE values.
class RelatedTypeExtension {
public:
    static QString title(RelatedType type, const AppLocalizations &messages);
};
