/*
 * Encrypts and decrypts single values with one of two libsodium ciphers, in one layout: cipher
 * byte, random nonce, ciphertext, 16-byte tag. The cipher byte is also authenticated, ahead of the
 * caller's additional data, so opening needs the same cipher, key and additional data as sealing.
 * Sealing throws CryptoError when it cannot go on, whereas opening answers with an empty optional
 * whatever the cause. open is a thin layer over openInto, which lets a caller reuse one buffer
 * across many values.
 */
#include "crypto/Aead.h"

#include "crypto/CryptoError.h"
#include "crypto/RandomPool.h"

#include <sodium.h>

namespace tvmcore {
namespace {

// 12 bytes for AES-GCM, 24 for XChaCha20. Any other cipher would get 24 as well, so callers check
// isAvailable first.
size_t nonceBytes(Cipher cipher) {
    return cipher == Cipher::aesGcm256 ? crypto_aead_aes256gcm_NPUBBYTES
                                       : crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
}

// One tag size and one key size serve both ciphers; the build stops if libsodium's constants ever
// disagree.
constexpr size_t kTagBytes = 16;
static_assert(crypto_aead_aes256gcm_ABYTES == kTagBytes);
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == kTagBytes);
static_assert(crypto_aead_aes256gcm_KEYBYTES == Aead::kKeyBytes);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == Aead::kKeyBytes);

// Puts the cipher byte in front, so the tag covers it along with the caller's data.
QByteArray fullAdditionalData(uint8_t cipherByte, QByteArrayView additionalData) {
    QByteArray ad;
    ad.reserve(additionalData.size() + 1);
    ad.append(char(cipherByte));
    ad.append(additionalData);
    return ad;
}

const unsigned char *bytes(const char *data) {
    return reinterpret_cast<const unsigned char *>(data);
}

} // namespace

bool Aead::isAvailable(Cipher cipher) {
    switch (cipher) {
    case Cipher::xChaCha20Poly1305:
        return true;
    case Cipher::aesGcm256:
        // Depends on the processor, and needs sodium_init to have run: before that libsodium
        // reports the cipher as unavailable.
        return crypto_aead_aes256gcm_is_available() == 1;
    case Cipher::x25519:
        return false;
    }
    return false;
}

void Aead::requireAvailable(Cipher cipher) {
    if (isAvailable(cipher))
        return;
    if (cipher == Cipher::aesGcm256)
        throw CryptoError(QStringLiteral(
            "AES-256-GCM is not available on this device's processor; choose another cipher."));
    throw CryptoError(QStringLiteral("X25519 is not a cipher that can encrypt an account."));
}

QByteArray Aead::seal(Cipher cipher, const SecureBuffer &key, QByteArrayView plaintext,
                      QByteArrayView additionalData) {
    requireAvailable(cipher);
    // libsodium takes only a pointer to the key and reads kKeyBytes from it, so a shorter buffer
    // would be read past its end.
    if (key.size() != kKeyBytes)
        throw CryptoError(QStringLiteral("An encryption key has the wrong size."));
    // This value is stored in each sealed value; if a cipher's index changed, values sealed
    // earlier would no longer open.
    const auto cipherByte = uint8_t(tvm::enumIndex(cipher));
    const QByteArray ad = fullAdditionalData(cipherByte, additionalData);
    const size_t nonceSize = nonceBytes(cipher);

    // 100 bytes of plaintext become 129 with AES-GCM (1 + 12 + 100 + 16) and 141 with XChaCha20.
    // The buffer can start uninitialized because the steps below fill all of it.
    QByteArray sealed(qsizetype(1 + nonceSize + size_t(plaintext.size()) + kTagBytes),
                      Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    out[0] = cipherByte;
    unsigned char *nonce = out + 1;
    // Each seal needs a fresh nonce: repeating one under the same key breaks both secrecy and
    // authentication.
    RandomPool::fill(nonce, nonceSize);
    unsigned long long written = 0;
    const int rc =
        cipher == Cipher::aesGcm256
            ? crypto_aead_aes256gcm_encrypt(out + 1 + nonceSize, &written, bytes(plaintext.data()),
                                            size_t(plaintext.size()), bytes(ad.constData()),
                                            size_t(ad.size()), nullptr, nonce, key.data())
            : crypto_aead_xchacha20poly1305_ietf_encrypt(
                  out + 1 + nonceSize, &written, bytes(plaintext.data()), size_t(plaintext.size()),
                  bytes(ad.constData()), size_t(ad.size()), nullptr, nonce, key.data());
    if (rc != 0)
        throw CryptoError(QStringLiteral("A value could not be encrypted."));
    return sealed;
}

std::optional<SecureBuffer> Aead::open(Cipher cipher, const SecureBuffer &key,
                                       QByteArrayView sealed, QByteArrayView additionalData,
                                       SecureBuffer::Memory memory) {
    // Starting from size 0 makes openInto allocate exactly the plaintext's length, in the same
    // kind of memory, so the buffer can be returned untrimmed.
    SecureBuffer plaintext(0, memory);
    const std::optional<size_t> size = openInto(cipher, key, sealed, additionalData, plaintext);
    if (!size)
        return std::nullopt;
    return plaintext;
}

// Returns the plaintext's length, which may be less than scratch's size when a larger buffer is
// reused; bytes past it are not part of the value. A length of 0 is a success, so test the
// optional and not the number.
std::optional<size_t> Aead::openInto(Cipher cipher, const SecureBuffer &key, QByteArrayView sealed,
                                     QByteArrayView additionalData, SecureBuffer &scratch) {
    if (!isAvailable(cipher) || key.size() != kKeyBytes)
        return std::nullopt;
    const auto cipherByte = uint8_t(tvm::enumIndex(cipher));
    const size_t nonceSize = nonceBytes(cipher);
    // The size test comes first so that sealed[0] exists and the subtractions below cannot wrap.
    // The shortest AES-GCM value is 29 bytes, an empty plaintext.
    if (size_t(sealed.size()) < 1 + nonceSize + kTagBytes || uint8_t(sealed[0]) != cipherByte)
        return std::nullopt;
    const QByteArray ad = fullAdditionalData(cipherByte, additionalData);
    const auto *in = bytes(sealed.data());
    const unsigned char *nonce = in + 1;
    const unsigned char *body = in + 1 + nonceSize;
    // Still counts the tag: a 129-byte AES-GCM value leaves 116 here and 100 of plaintext.
    const size_t bodySize = size_t(sealed.size()) - 1 - nonceSize;

    // A buffer of exactly the plaintext's size when it has none to reuse.
    if (scratch.size() < bodySize - kTagBytes)
        scratch = SecureBuffer(bodySize - kTagBytes, scratch.memory());
    // A zero-length plaintext still needs somewhere to point.
    unsigned char spare = 0;
    unsigned char *out = scratch.isEmpty() ? &spare : scratch.data();
    unsigned long long written = 0;
    const int rc = cipher == Cipher::aesGcm256
                       ? crypto_aead_aes256gcm_decrypt(out, &written, nullptr, body, bodySize,
                                                       bytes(ad.constData()), size_t(ad.size()),
                                                       nonce, key.data())
                       : crypto_aead_xchacha20poly1305_ietf_decrypt(
                             out, &written, nullptr, body, bodySize, bytes(ad.constData()),
                             size_t(ad.size()), nonce, key.data());
    // A wrong key, other additional data and altered bytes all end here and cannot be told apart;
    // scratch then holds nothing usable.
    if (rc != 0)
        return std::nullopt;
    return size_t(written);
}

} // namespace tvmcore
