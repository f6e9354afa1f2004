/*
 * Hands a secret to one device as a sealed box: `seal` needs just the recipient's public signing
 * key, `open` needs that device's whole key pair, and both convert Ed25519 keys to X25519 first so
 * the two ends agree.
 */
#include "sync/KeyShare.h"

#include "account/AccountError.h"
#include "crypto/SigningKey.h"

#include <sodium.h>

namespace tvmcore {

QByteArray KeyShare::seal(const QByteArray &deviceSigningKey, const SecureBuffer &secret) {
    unsigned char agreement[crypto_box_PUBLICKEYBYTES];
    // The length is checked first because the conversion reads a fixed 32 bytes; it then refuses
    // bytes that are no valid curve point.
    if (deviceSigningKey.size() != crypto_sign_PUBLICKEYBYTES ||
        crypto_sign_ed25519_pk_to_curve25519(
            agreement, reinterpret_cast<const unsigned char *>(deviceSigningKey.constData())) != 0)
        throw AccountError(QStringLiteral("A trusted device of the account has a damaged key."));
    // The box adds 48 bytes, an ephemeral public key and a tag: a 32-byte secret makes an 80-byte
    // share.
    QByteArray share(qsizetype(secret.size() + crypto_box_SEALBYTES), Qt::Uninitialized);
    crypto_box_seal(reinterpret_cast<unsigned char *>(share.data()), secret.data(), secret.size(),
                    agreement);
    return share;
}

std::optional<SecureBuffer> KeyShare::open(const SigningKey &deviceKey, const QByteArray &share) {
    // Keeps the subtraction below from wrapping round; a share of exactly 48 bytes, an empty
    // secret, is refused too.
    if (!deviceKey.isValid() || share.size() <= qsizetype(crypto_box_SEALBYTES))
        return std::nullopt;
    SecureBuffer secretKey(crypto_box_SECRETKEYBYTES);
    // Opening needs the public half as well, since the box's nonce is derived from it and the
    // ephemeral key.
    unsigned char publicKey[crypto_box_PUBLICKEYBYTES];
    if (crypto_sign_ed25519_sk_to_curve25519(secretKey.data(), deviceKey.secretKey().data()) != 0 ||
        crypto_sign_ed25519_pk_to_curve25519(
            publicKey, reinterpret_cast<const unsigned char *>(deviceKey.publicKey().constData())) !=
            0)
        return std::nullopt;
    SecureBuffer secret(size_t(share.size()) - crypto_box_SEALBYTES);
    if (crypto_box_seal_open(secret.data(), reinterpret_cast<const unsigned char *>(share.data()),
                             size_t(share.size()), publicKey, secretKey.data()) != 0)
        return std::nullopt;
    return secret;
}

} // namespace tvmcore
