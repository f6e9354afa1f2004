#pragma once

#include "ffi/api/types/TrustedDevice.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// The devices an account trusts, each sealed with the account key. A
// device's raw bytes are its Ed25519 public key; its public id is the
// hexadecimal of a 16-byte BLAKE2b hash of that key.
class DeviceRecords {
public:
    // This device as a new record, created now (ISO-8601 UTC).
    static TrustedDevice describe(const QByteArray &devicePublicKey, const QString &deviceInfo);
    static QString publicIdOf(const QByteArray &devicePublicKey);

    static void insert(AccountDatabase &db, const AccountKeyring &keys,
                       const TrustedDevice &device);
    // In the order they joined. Throws AccountError when one does not open.
    static std::vector<TrustedDevice> list(const AccountDatabase &db, const AccountKeyring &keys);
};

} // namespace tvmcore
