#pragma once

#include "ffi/api/vcard/Kind.h"

#include <QString>

class AppLocalizations;

// The display titles of the contact kinds.
class KindExtension {
public:
    static QString title(Kind kind, const AppLocalizations &messages);
};

// The kind of a stable contact-type name ("individual", "org", "group",
// "location"); throws std::invalid_argument for any other text.
Kind fromContactTypeName(const QString &name);
