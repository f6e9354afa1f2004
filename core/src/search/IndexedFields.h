#pragma once

#include "ffi/api/types/Secret.h"
#include "ffi/api/types/SecretType.h"

#include <QString>

#include <vector>

namespace tvmcore {

// What of a secret's content the search matches besides its label and
// tags: a login's user name and its website's host (not the path), a
// card's holder name, a contact's full name, e-mail addresses and
// organisation. Nothing else of the content enters the index: no password,
// note, number or custom field.
class IndexedFields {
public:
    // Whether secrets of the type have anything to give, so that building
    // the index opens only their bodies.
    static bool hasFields(SecretType type);
    static std::vector<QString> of(const Secret &secret);
    // The host of a web address, with or without its scheme; empty when
    // there is none.
    static QString hostOf(const QString &url);
};

} // namespace tvmcore
