#pragma once

#include "ffi/api/types/FolderFlags.h"
#include "ffi/api/types/Summary.h"

#include <optional>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// The folders of an account in its database: the summary's fields, the
// name sealed with the account key and the folder's own key wrapped with it.
// The identity folder holds the account's own keys and is never listed
// among the folders a person sees.
class FolderTable {
public:
    enum class Role { Identity, User };

    // The folders of one role in the order they were made.
    static std::vector<Summary> list(const AccountDatabase &db, const AccountKeyring &keys,
                                     Role role);
    // A new folder with a fresh random key (kept in `keys`), sealed with the
    // account's cipher; a user folder's event log begins with it. Run inside
    // the caller's transaction. `folderId`, when given, is the new folder's
    // id (a folder brought in from a file keeps its own).
    static Summary insert(AccountDatabase &db, AccountKeyring &keys, Role role, const QString &name,
                          uint64_t flags, KeyDerivation kdf,
                          const std::optional<QUuid> &folderId = std::nullopt);
    // A user folder another device made, with its id and its key as that
    // device wrapped it with the account key. Throws AccountError when the
    // key does not open. Run inside the caller's transaction.
    static void insertReplica(AccountDatabase &db, AccountKeyring &keys, const Summary &folder,
                              const QByteArray &wrappedKey);
    // Unwraps every folder's key into `keys`; throws AccountError when one
    // does not open.
    static void loadKeys(const AccountDatabase &db, AccountKeyring &keys);
};

} // namespace tvmcore
