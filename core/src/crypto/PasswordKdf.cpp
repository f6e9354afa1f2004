#include "crypto/PasswordKdf.h"

#include "crypto/BalloonHash.h"
#include "crypto/CryptoError.h"

#include <sodium.h>

namespace tvmcore {

static_assert(BalloonHash::kOutputBytes == PasswordKdf::kKeyBytes);

SecureBuffer PasswordKdf::derive(const KdfParameters &parameters, const SecureBuffer &password) {
    if (!parameters.isPlausible())
        throw CryptoError(QStringLiteral("The key derivation settings are not valid."));
    SecureBuffer key(kKeyBytes);
    const auto *salt = reinterpret_cast<const uint8_t *>(parameters.salt.constData());
    // An empty password still needs a valid pointer.
    static const uint8_t kNothing = 0;
    const uint8_t *secret = password.isEmpty() ? &kNothing : password.data();
    bool done = false;
    if (parameters.algorithm == KeyDerivation::balloonHash) {
        done = BalloonHash::derive(key.data(), secret, password.size(), salt,
                                   size_t(parameters.salt.size()), parameters.opsLimit,
                                   parameters.memLimit);
    } else {
        done = crypto_pwhash(key.data(), kKeyBytes, reinterpret_cast<const char *>(secret),
                             password.size(), salt, parameters.opsLimit,
                             size_t(parameters.memLimit), crypto_pwhash_ALG_ARGON2ID13) == 0;
    }
    if (!done)
        throw CryptoError(
            QStringLiteral("There is not enough memory to derive the key from the password."));
    return key;
}

} // namespace tvmcore
