#pragma once

#include <QByteArrayView>
#include <QString>

namespace tvmcore {

// An account's public identity: "0x" and the hexadecimal of the first 20
// bytes of a BLAKE2b hash of its Ed25519 public key. Always ASCII, so it is
// safe as a folder name and a settings key.
class AccountAddress {
public:
    static QString fromPublicKey(QByteArrayView publicKey);
    // True for "0x" followed by exactly 40 lower-case hexadecimal digits.
    static bool isValid(const QString &address);
};

} // namespace tvmcore
