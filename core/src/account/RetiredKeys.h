#pragma once

#include "crypto/SecureBuffer.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// The account's keys from before each renewal, kept sealed with today's
// account key: another device may still write with them until it hears of
// the renewal, and the older records on the servers were sealed with them.
class RetiredKeys {
public:
    // One retired set: the id of its account key (hexadecimal) and its keys
    // as AccountKeyring::exportKeys gives them.
    struct Set {
        QString keyId;
        SecureBuffer keys;
    };
    // Every retired set, the newest first. Throws AccountError when one
    // does not open.
    static std::vector<Set> list(const AccountDatabase &db, const AccountKeyring &keys);
    // Stores `sets` (newest first, as list() gives them) for an account that
    // has none yet, and gives them to `keys`; inside the caller's
    // transaction. Throws AccountError when one is damaged.
    static void restore(AccountDatabase &db, AccountKeyring &keys, const std::vector<Set> &sets);
    // Gives `keys` the retired keys the database holds. Throws AccountError
    // when one does not open.
    static void load(const AccountDatabase &db, AccountKeyring &keys);
    // `previous` (and the keys it had retired) become `next`'s retired keys,
    // stored inside the caller's transaction.
    static void retire(AccountDatabase &db, AccountKeyring &next, const AccountKeyring &previous,
                       const QByteArray &previousKeyId);
};

} // namespace tvmcore
