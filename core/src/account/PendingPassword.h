#pragma once

#include "account/PasswordVerifier.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// A password change made on another device that this device has not taken
// yet: which device, its record's clock, when this device learnt of it (by
// its own clock) and the verifier of the new password. At most one is kept,
// sealed with the account key in the database's meta; this device keeps
// opening with its own password until its person types the new one.
// Writes run inside the caller's transaction.
class PendingPassword {
public:
    struct Offer {
        QString deviceId;
        uint64_t clock = 0;
        QDateTime arrived;
        PasswordVerifier verifier;
    };

    // Nothing when none waits, or when it no longer opens with the keys
    // this device holds (today's or a retired set).
    static std::optional<Offer> load(AccountDatabase &db, const AccountKeyring &keys);
    // In place of any offer kept before.
    static void keep(AccountDatabase &db, const AccountKeyring &keys, const Offer &offer);
    static void drop(AccountDatabase &db);
};

} // namespace tvmcore
