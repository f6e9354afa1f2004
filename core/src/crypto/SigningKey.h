#pragma once

#include "crypto/SecureBuffer.h"

#include <QByteArray>

namespace tvmcore {

// An Ed25519 key pair: the identity of an account or of one of its devices.
class SigningKey {
public:
    static SigningKey generate();
    // From the 64-byte secret key as stored; nothing valid when the size is wrong.
    static SigningKey fromSecretKey(SecureBuffer secretKey);

    bool isValid() const { return !_secretKey.isEmpty(); }
    const QByteArray &publicKey() const { return _publicKey; }
    const SecureBuffer &secretKey() const { return _secretKey; }

private:
    QByteArray _publicKey;
    SecureBuffer _secretKey;
};

} // namespace tvmcore
