#pragma once

#include "ffi/api/vcard/TypeParameter.h"

#include <QString>

class AppLocalizations;

// The display title of one TYPE value of a contact property.
class TypeParameterExtension {
public:
    // An extension value reads in sentence case, except "iPhone".
    static QString title(const TypeParameter &type, const AppLocalizations &messages);
};
