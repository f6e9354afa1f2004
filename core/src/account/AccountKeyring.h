#pragma once

#include "account/SealedField.h"
#include "crypto/SecureBuffer.h"
#include "ffi/api/types/Cipher.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <vector>

namespace tvmcore {

// The keys of a signed-in account in protected memory: the account key and
// the folder keys it wraps, each with its cipher. Sealing and opening go
// through here so that no caller handles a raw key; safe to use from the
// account's calls and its streams at once. wipe() ends all use.
class AccountKeyring {
public:
    AccountKeyring(SecureBuffer accountKey, Cipher accountCipher);

    Cipher accountCipher() const { return _accountCipher; }
    bool isWiped() const;
    void wipe();

    // The folder key of `folderId`, wrapped with the account key.
    QByteArray wrapFolderKey(const QUuid &folderId, const SecureBuffer &folderKey) const;
    // Unwraps and keeps it; false when the wrapped key does not open.
    bool addWrappedFolderKey(const QUuid &folderId, Cipher cipher, const QByteArray &wrapped);
    void addFolderKey(const QUuid &folderId, Cipher cipher, SecureBuffer folderKey);
    // This keyring's key of `folderId` wrapped with `other`'s account key
    // (a folder brought over from a backup). Throws AccountError when the
    // folder's key is unknown or either keyring is wiped.
    QByteArray wrapFolderKeyFor(const AccountKeyring &other, const QUuid &folderId) const;
    void removeFolder(const QUuid &folderId);
    bool hasFolder(const QUuid &folderId) const;
    size_t folderCount() const;
    std::optional<Cipher> folderCipher(const QUuid &folderId) const;

    // For KeyScope::Folder `firstId` is the folder's id. Throws AccountError
    // when the keys are wiped or the folder's key is unknown.
    QByteArray seal(const SealedField &field, const QString &firstId, const QString &secondId,
                    QByteArrayView plaintext) const;
    // Throws AccountError when the value does not open: it was changed,
    // moved, or sealed with other keys.
    SecureBuffer open(const SealedField &field, const QString &firstId, const QString &secondId,
                      QByteArrayView sealed) const;
    // As open(), into `scratch` (see Aead::openInto): the plaintext's size.
    size_t openInto(const SealedField &field, const QString &firstId, const QString &secondId,
                    QByteArrayView sealed, SecureBuffer &scratch) const;

    // For re-wrapping under a new password; throws AccountError once wiped.
    SecureBuffer copyAccountKey() const;
    // Whether `candidate` is this account key, in constant time.
    bool isAccountKey(const SecureBuffer &candidate) const;

    // The keys the account used before its keys were last renewed, newest
    // first: records another device wrote with them (before the renewal,
    // or before it heard of it) still open. wipe() wipes them too.
    void setRetired(std::vector<std::shared_ptr<AccountKeyring>> retired);
    std::vector<std::shared_ptr<AccountKeyring>> retired() const;
    // A folder key that `from`'s account key wraps, wrapped with this one's;
    // nothing when it does not open.
    std::optional<QByteArray> rewrapFolderKey(const AccountKeyring &from, const QUuid &folderId,
                                              const QByteArray &wrapped) const;
    // The folder's key wrapped with this account key; nothing when unknown.
    std::optional<QByteArray> wrappedFolderKey(const QUuid &folderId) const;
    // The folder's key added to `other`;
    // false when this keyring lacks it.
    bool shareFolderKey(AccountKeyring &other, const QUuid &folderId) const;

    // Every key of this keyring (retired ones aside) in the core's wire
    // encoding, and back; nothing when the bytes are damaged.
    SecureBuffer exportKeys() const;
    static std::shared_ptr<AccountKeyring> importKeys(const SecureBuffer &bytes);

    static QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }

private:
    struct FolderKey {
        Cipher cipher;
        SecureBuffer key;
    };
    // The cipher and key for a field's scope; the mutex must be held.
    std::pair<Cipher, const SecureBuffer *> keyFor(const SealedField &field,
                                                   const QString &firstId) const;

    // Sealing and opening share it; changing the keys takes it alone.
    mutable std::shared_mutex _mutex;
    SecureBuffer _accountKey;
    const Cipher _accountCipher;
    std::map<QUuid, FolderKey> _folders;
    std::vector<std::shared_ptr<AccountKeyring>> _retired;
};

} // namespace tvmcore
