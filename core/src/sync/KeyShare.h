#pragma once

#include "crypto/SecureBuffer.h"

#include <QByteArray>

#include <optional>

namespace tvmcore {

class SigningKey;

// Renewed account keys sealed to one device: an anonymous sealed box
// (X25519, XSalsa20-Poly1305) to the key-agreement key that the device's
// Ed25519 signing key converts to. Every device has that key, and every
// device already knows every other's signing key from its trusted-device
// record, so no device needs a key or a record more to be handed keys.
class KeyShare {
public:
    // Throws AccountError when `deviceSigningKey` is no usable Ed25519 key.
    static QByteArray seal(const QByteArray &deviceSigningKey, const SecureBuffer &secret);
    // Nothing when the share was not sealed to `deviceKey` or was changed.
    static std::optional<SecureBuffer> open(const SigningKey &deviceKey, const QByteArray &share);
};

} // namespace tvmcore
