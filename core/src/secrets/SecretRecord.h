#pragma once

#include "crypto/SecureBuffer.h"
#include "ffi/api/types/Secret.h"

#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <map>
#include <optional>

namespace tvmcore {

// What a secret's sealed body holds: its content, the folder it was
// archived from, and the key of each of its stored files. The file keys
// live here rather than being derived from the folder's key, so that a
// cipher change, which replaces every folder key, re-seals them with the
// record and leaves the files themselves untouched.
struct SecretRecord {
    Secret secret;
    std::optional<QUuid> archivedFrom{};
    std::map<QString, SecureBuffer> fileKeys{}; // by stored file name

    SecretRecord clone() const;

    // The plaintext of the body; wiped when dropped.
    SecureBuffer encode() const;
    // Throws WireError when the bytes are not a record.
    static SecretRecord decode(QByteArrayView plain);
};

} // namespace tvmcore
