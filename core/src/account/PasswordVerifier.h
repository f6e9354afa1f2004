#pragma once

#include "crypto/KdfParameters.h"
#include "crypto/SecureBuffer.h"

#include <QByteArray>
#include <QString>

class WireReader;
class WireWriter;

namespace tvmcore {

// What a device holding the account's keys needs to check a password typed
// there against one chosen on another device: the key derivation the chosen
// password went through and a keyed digest of the key it gave, bound to the
// account. It holds neither the password nor a key that opens anything, so
// checking a guess costs a guesser the full key derivation.
struct PasswordVerifier {
    static constexpr qsizetype kCheckBytes = 32;

    KdfParameters kdf{};
    QByteArray check{};

    // From the key `kdf` gave for the password (a header's wrapping key).
    static PasswordVerifier of(const QString &address, const KdfParameters &kdf,
                               const SecureBuffer &wrappingKey);
    // Constant-time on the digest; slow by design (runs the key derivation).
    bool matches(const QString &address, const QString &password) const;

    static void write(WireWriter &w, const KdfParameters &kdf, const QByteArray &check);
    // False for costs this library would never choose or a check of the
    // wrong size: a damaged or hostile record asks for no huge derivation.
    static bool read(WireReader &r, KdfParameters &kdf, QByteArray &check);
};

} // namespace tvmcore
