#pragma once

#include "ffi/api/types/SysMessage.h"

#include <QString>

#include <utility>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// The account's system messages, at most one per key. Each message is
// sealed with the account key and bound to its row; its level and whether
// it was read stay plain so that the counts need no key. Failures throw
// AccountError. Each change answers whether it changed anything, so that
// the counts go out only after a change.
class SystemMessages {
public:
    SystemMessages(AccountDatabase &db, const AccountKeyring &keys) : _db(db), _keys(keys) {}

    // Stores the message under `key` in place of any message stored there;
    // it gets a new id and counts as the newest.
    void insert(const QString &key, const SysMessage &message);
    // False when nothing was stored under the key.
    bool remove(const QString &key);
    // Throws when nothing is stored under the key; false when it was read.
    bool markRead(const QString &key);
    // False when there was nothing to clear.
    bool clear();
    // Keys stored with a server's login in them (before keys lost it) lose
    // it, and no file keeps the bytes they replaced; false when none held one.
    bool dropLogins();

    // Every message with its key: the highest priority first, then the
    // newest.
    std::vector<std::pair<QString, SysMessage>> load() const;

private:
    AccountDatabase &_db;
    const AccountKeyring &_keys;
};

} // namespace tvmcore
