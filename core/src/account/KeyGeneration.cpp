/*
 * Wraps an account key under a key derived from the password and opens it again. wrap derives that
 * key with fresh parameters, while successor copies this generation's parameters and takes the key
 * already derived, so it needs neither the password nor another derivation. unwrap is wrappingKey
 * followed by unwrapWith, and a caller that holds the wrapping key can go straight to the second.
 * Sealing and opening both pass the binding of address and key id, so both must be unchanged for
 * the key to open.
 */
#include "account/KeyGeneration.h"

#include "crypto/Aead.h"
#include "crypto/PasswordKdf.h"

#include <sodium.h>

namespace tvmcore {

QByteArray KeyGeneration::binding(const QString &address, const QByteArray &keyId) {
    // The address ties the wrapped key to its account, the id to its generation.
    return QByteArrayLiteral("tvm/account-key/") + address.toLatin1() + '/' + keyId;
}

QByteArray KeyGeneration::newKeyId() {
    QByteArray id(kKeyIdBytes, Qt::Uninitialized);
    randombytes_buf(id.data(), kKeyIdBytes);
    return id;
}

QByteArray KeyGeneration::idOf(const SecureBuffer &accountKey) {
    static constexpr char kContext[] = "tvm/renewed-key-id";
    QByteArray id(kKeyIdBytes, Qt::Uninitialized);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, kKeyIdBytes);
    // The context, without its closing zero byte, is hashed ahead of the key, which sets the id
    // apart from a plain hash of the key. Changing the text would change every id derived here.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(kContext),
                              sizeof kContext - 1);
    crypto_generichash_update(&state, accountKey.data(), accountKey.size());
    crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(id.data()), kKeyIdBytes);
    // The hash state has taken in the account key, so it is wiped before the function returns.
    sodium_memzero(&state, sizeof state);
    return id;
}

KeyGeneration KeyGeneration::wrap(const QString &address, const SecureBuffer &accountKey,
                                  QByteArray keyId, Cipher cipher, KeyDerivation algorithm,
                                  const SecureBuffer &password, SecureBuffer *wrappingKeyOut) {
    // Comes first, so that a refused cipher costs no key derivation.
    Aead::requireAvailable(cipher);
    KeyGeneration generation;
    generation.keyId = std::move(keyId);
    generation.cipher = cipher;
    generation.kdf = KdfParameters::fresh(algorithm);
    const SecureBuffer wrappingKey = PasswordKdf::derive(generation.kdf, password);
    generation.wrappedKey =
        Aead::seal(cipher, wrappingKey, accountKey.view(), binding(address, generation.keyId));
    if (wrappingKeyOut)
        *wrappingKeyOut = wrappingKey.clone();
    return generation;
}

// `wrappingKey` must be the key the password gives under this object's kdf. Those parameters are
// copied into the new generation, so with any other key the password would not open it later.
KeyGeneration KeyGeneration::successor(const QString &address, const SecureBuffer &accountKey,
                                       QByteArray keyId, Cipher cipher,
                                       const SecureBuffer &wrappingKey) const {
    Aead::requireAvailable(cipher);
    KeyGeneration generation;
    generation.keyId = std::move(keyId);
    generation.cipher = cipher;
    generation.kdf = kdf;
    generation.wrappedKey =
        Aead::seal(cipher, wrappingKey, accountKey.view(), binding(address, generation.keyId));
    return generation;
}

SecureBuffer KeyGeneration::wrappingKey(const SecureBuffer &password) const {
    return PasswordKdf::derive(kdf, password);
}

std::optional<SecureBuffer> KeyGeneration::unwrapWith(const QString &address,
                                                      const SecureBuffer &wrappingKey) const {
    std::optional<SecureBuffer> key =
        Aead::open(cipher, wrappingKey, wrappedKey, binding(address, keyId));
    // A returned key therefore has exactly Aead::kKeyBytes bytes; content of another length is
    // treated like a failed opening.
    if (key && key->size() != Aead::kKeyBytes)
        return std::nullopt;
    return key;
}

std::optional<SecureBuffer> KeyGeneration::unwrap(const QString &address,
                                                  const SecureBuffer &password) const {
    return unwrapWith(address, wrappingKey(password));
}

} // namespace tvmcore
