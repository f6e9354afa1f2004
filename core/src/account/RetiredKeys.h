#pragma once

#include "crypto/SecureBuffer.h"

#include <QByteArray>
#include <QString>

#include <map>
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
    // Keys renewed elsewhere that lost to the current ones (renewed at the
    // same time, and not chosen) kept beside the retired sets, so that
    // what their writer sealed with them still opens; inside the caller's
    // transaction.
    static void keepAside(AccountDatabase &db, AccountKeyring &keys, const QByteArray &keyId,
                          const AccountKeyring &set);
    // The id of one of `keys`' retired keyrings, empty when unknown.
    static QByteArray keyIdOf(const AccountDatabase &db, const AccountKeyring &keys,
                              const AccountKeyring &retired);

    // Which set each was renewed from, in the database's meta values.
    static void setRenewedFrom(AccountDatabase &db, const QByteArray &keyId,
                               const QByteArray &from);
    // Every set's id -> the id it was renewed from, where known.
    static std::map<QByteArray, QByteArray> renewedFrom(const AccountDatabase &db);
    // The line of renewals that led to `keyId`, the oldest known first.
    static std::vector<QByteArray> lineOf(const AccountDatabase &db, const QByteArray &keyId);
};

} // namespace tvmcore
