#pragma once

#include "ffi/api/types/IdentityKind.h"

#include <QString>

class AppLocalizations;

// The display titles of the identity-document kinds.
class IdentityKindConvert {
public:
    static QString title(IdentityKind kind, const AppLocalizations &messages);
};
