#pragma once

#include "crypto/KdfParameters.h"
#include "crypto/SecureBuffer.h"

namespace tvmcore {

// Turns a password into a 32-byte key-encryption key.
class PasswordKdf {
public:
    static constexpr size_t kKeyBytes = 32;

    // Throws CryptoError when the parameters are implausible or the memory
    // the derivation needs cannot be had.
    static SecureBuffer derive(const KdfParameters &parameters, const SecureBuffer &password);
};

} // namespace tvmcore
