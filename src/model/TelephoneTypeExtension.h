#pragma once

#include "ffi/api/vcard/TelephoneType.h"

#include <QString>

class AppLocalizations;

// The display titles of a telephone number's TYPE values.
class TelephoneTypeExtension {
public:
    static QString title(TelephoneType type, const AppLocalizations &messages);
};
