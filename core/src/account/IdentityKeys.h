#pragma once

#include "crypto/SigningKey.h"

#include <QString>
#include <QUuid>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// The account's own signing keys, sealed with the identity folder's key:
// "account" (whose public key gives the address) and "device" (this
// device's identity within the account).
class IdentityKeys {
public:
    static constexpr auto kAccount = "account";
    static constexpr auto kDevice = "device";

    static void store(AccountDatabase &db, const AccountKeyring &keys, const QUuid &identityFolder,
                      const QString &name, const SigningKey &key);
    // Throws AccountError when the key is missing or does not open.
    static SigningKey load(const AccountDatabase &db, const AccountKeyring &keys,
                           const QString &name);
};

} // namespace tvmcore
