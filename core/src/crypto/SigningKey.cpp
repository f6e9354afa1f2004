#include "crypto/SigningKey.h"

#include <sodium.h>

namespace tvmcore {

SigningKey SigningKey::generate() {
    SigningKey key;
    key._publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    key._secretKey = SecureBuffer(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(key._publicKey.data()),
                        key._secretKey.data());
    return key;
}

SigningKey SigningKey::fromSecretKey(SecureBuffer secretKey) {
    SigningKey key;
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return key;
    key._publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(key._publicKey.data()),
                                 secretKey.data());
    key._secretKey = std::move(secretKey);
    return key;
}

} // namespace tvmcore
