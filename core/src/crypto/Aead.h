#pragma once

#include "crypto/SecureBuffer.h"
#include "ffi/api/types/Cipher.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace tvmcore {

// Authenticated encryption with the ciphers an account may choose. A sealed
// value is one byte naming the cipher, a fresh random nonce, then the
// ciphertext with its tag; the cipher byte is authenticated with the
// caller's additional data, so a value never opens under another cipher.
class Aead {
public:
    static constexpr size_t kKeyBytes = 32;

    // Whether this device can use the cipher: AES-256-GCM needs the
    // processor's AES instructions; X25519 is key agreement, not a cipher.
    static bool isAvailable(Cipher cipher);
    // Throws CryptoError with a sentence saying why the cipher cannot be used.
    static void requireAvailable(Cipher cipher);

    // Throws CryptoError when the cipher is unavailable or the key's size is wrong.
    static QByteArray seal(Cipher cipher, const SecureBuffer &key, QByteArrayView plaintext,
                           QByteArrayView additionalData);
    // Nothing when the value was not sealed with this cipher, key and
    // additional data, or was changed since. The plaintext takes `memory`.
    static std::optional<SecureBuffer>
    open(Cipher cipher, const SecureBuffer &key, QByteArrayView sealed,
         QByteArrayView additionalData,
         SecureBuffer::Memory memory = SecureBuffer::Memory::Guarded);
    // As open(), into `scratch` (grown when too small, in its own kind of
    // memory), for opening many values in a row without a fresh allocation
    // each: the size of the plaintext at its start.
    static std::optional<size_t> openInto(Cipher cipher, const SecureBuffer &key,
                                          QByteArrayView sealed, QByteArrayView additionalData,
                                          SecureBuffer &scratch);
};

} // namespace tvmcore
