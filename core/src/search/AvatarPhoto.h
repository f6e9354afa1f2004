#pragma once

#include "ffi/api/types/Secret.h"

#include <QByteArray>

#include <optional>

namespace tvmcore {

// The picture of a contact, from its card's photo: the most preferred one
// given inline, as a data: URI or as base64 text (a vCard 3 photo written
// with ENCODING=b). A photo that names a place elsewhere is never fetched.
class AvatarPhoto {
public:
    // Absent for a secret that is no contact and for a card without a
    // usable inline photo.
    static std::optional<QByteArray> of(const Secret &secret);

    // The bytes of a data: URI; absent when `uri` is none or is malformed.
    static std::optional<QByteArray> fromDataUri(const QString &uri);
};

} // namespace tvmcore
