#pragma once

#include "crypto/KdfParameters.h"
#include "crypto/SecureBuffer.h"
#include "ffi/api/types/Cipher.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tvmcore {

// One account key as the header keeps it: its id, the cipher of the account,
// how the password becomes the key that wraps it, and the wrapped key. The
// database records the id of the key its contents are sealed with, so of two
// generations in a header the one that matches the database is the live one.
class KeyGeneration {
public:
    static constexpr size_t kKeyIdBytes = 16;

    QByteArray keyId;
    Cipher cipher = Cipher::xChaCha20Poly1305;
    KdfParameters kdf;
    QByteArray wrappedKey;

    // Wraps `accountKey` under `password` with fresh parameters of `algorithm`.
    // Slow by design: runs the key derivation.
    // `wrappingKey`, when given, receives the key the password gave.
    static KeyGeneration wrap(const QString &address, const SecureBuffer &accountKey,
                              QByteArray keyId, Cipher cipher, KeyDerivation algorithm,
                              const SecureBuffer &password, SecureBuffer *wrappingKey = nullptr);
    // A new account key under the same password, without it: these
    // parameters and the key the password gives under them, which a
    // signed-in session keeps for keys renewed while it runs.
    KeyGeneration successor(const QString &address, const SecureBuffer &accountKey,
                            QByteArray keyId, Cipher cipher, const SecureBuffer &wrappingKey) const;
    static QByteArray newKeyId();
    // The id of renewed keys, derived from the key itself: no device picks
    // the id its keys are known by (of concurrent renewals the lowest id is
    // followed), and a device taking renewed keys checks it.
    static QByteArray idOf(const SecureBuffer &accountKey);

    // The account key, or nothing when the password is not the one it was
    // wrapped under (or the header was changed). Slow by design.
    std::optional<SecureBuffer> unwrap(const QString &address, const SecureBuffer &password) const;
    // The key `password` gives under this generation's parameters. Slow by design.
    SecureBuffer wrappingKey(const SecureBuffer &password) const;
    std::optional<SecureBuffer> unwrapWith(const QString &address,
                                           const SecureBuffer &wrappingKey) const;

private:
    static QByteArray binding(const QString &address, const QByteArray &keyId);
};

} // namespace tvmcore
