/*
 * Makes and checks a digest that tells whether a typed password gives the same wrapping key as the
 * chosen one. of digests a key already derived; matches derives one from the typed password with
 * the stored parameters and digests it in the same way. write and read share one fixed field order
 * and have to change together.
 */
#include "account/PasswordVerifier.h"

#include "crypto/PasswordKdf.h"
#include "ffi/api/types/KeyDerivation.h"
#include "ffi/codec/ValueCodec.h"

#include <sodium.h>

namespace tvmcore {
namespace {

QByteArray digestOf(const QString &address, const SecureBuffer &wrappingKey) {
    const QByteArray message = QByteArrayLiteral("tvm-password-check\n") + address.toUtf8();
    QByteArray check(PasswordVerifier::kCheckBytes, '\0');
    // The wrapping key serves as the hash key and the address is part of the message, so the same
    // key gives different digests for two accounts.
    crypto_generichash(reinterpret_cast<unsigned char *>(check.data()), size_t(check.size()),
                       reinterpret_cast<const unsigned char *>(message.constData()),
                       size_t(message.size()), wrappingKey.data(), wrappingKey.size());
    return check;
}

} // namespace

PasswordVerifier PasswordVerifier::of(const QString &address, const KdfParameters &kdf,
                                      const SecureBuffer &wrappingKey) {
    return PasswordVerifier{.kdf = kdf, .check = digestOf(address, wrappingKey)};
}

bool PasswordVerifier::matches(const QString &address, const QString &password) const {
    // Implausible costs are refused before the derivation would run them, and the size is checked
    // because the comparison below reads kCheckBytes bytes from both buffers.
    if (!kdf.isPlausible() || check.size() != kCheckBytes)
        return false;
    const SecureBuffer key = PasswordKdf::derive(kdf, SecureBuffer::fromText(password));
    const QByteArray typed = digestOf(address, key);
    return sodium_memcmp(typed.constData(), check.constData(), size_t(kCheckBytes)) == 0;
}

void PasswordVerifier::write(WireWriter &w, const KdfParameters &kdf, const QByteArray &check) {
    w.writeU8(uint8_t(tvm::enumIndex(kdf.algorithm)));
    w.writeU64(kdf.opsLimit);
    w.writeU64(kdf.memLimit);
    w.writeBytes(kdf.salt);
    w.writeBytes(check);
}

bool PasswordVerifier::read(WireReader &r, KdfParameters &kdf, QByteArray &check) {
    // All fields are read before the algorithm is judged. On false, `kdf` and `check` may already
    // hold values from the record and must not be used.
    const std::optional<KeyDerivation> algorithm = tvm::enumFromIndex<KeyDerivation>(r.readU8());
    kdf.opsLimit = r.readU64();
    kdf.memLimit = r.readU64();
    kdf.salt = r.readBytes();
    check = r.readBytes();
    if (!algorithm)
        return false;
    kdf.algorithm = *algorithm;
    return kdf.isPlausible() && check.size() == kCheckBytes;
}

} // namespace tvmcore
