#pragma once

#include "ffi/api/types/SecretMeta.h"
#include "files/FileStore.h"
#include "secrets/SecretRecord.h"

#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// The rows of the secrets table: the metadata and the body, each sealed
// with the folder's key and bound to the folder and secret ids, so that a
// row copied into another folder or under another id does not open. Writes
// run inside the caller's transaction. Failures throw AccountError.
class SecretStore {
public:
    SecretStore(AccountDatabase &db, const AccountKeyring &keys) : _db(db), _keys(keys) {}

    struct Entry {
        SecretMeta meta;
        SecretRecord record;
    };
    std::optional<Entry> load(const QUuid &folderId, const QUuid &secretId) const;
    std::optional<SecretMeta> meta(const QUuid &folderId, const QUuid &secretId) const;
    bool contains(const QUuid &folderId, const QUuid &secretId) const;

    // The plaintext of the two sealed columns; wiped when dropped.
    static SecureBuffer encodeMeta(const SecretMeta &meta);

    // `meta` and `body` as encodeMeta and SecretRecord::encode give them.
    void insert(const QUuid &folderId, const QUuid &secretId, QByteArrayView meta,
                QByteArrayView body);
    void replace(const QUuid &folderId, const QUuid &secretId, QByteArrayView meta,
                 QByteArrayView body);
    void remove(const QUuid &folderId, const QUuid &secretId);

    // The id and metadata of every secret of the folder whose metadata opens.
    std::vector<std::pair<QUuid, SecretMeta>> metas(const QUuid &folderId) const;
    // The stored files that every secret names; nothing when a record does
    // not open, since its files cannot be told from strays then.
    std::optional<FileStore::Holdings> holdings() const;

private:
    void write(const char *sql, const QUuid &folderId, const QUuid &secretId, QByteArrayView meta,
               QByteArrayView body);
    SecretMeta openMeta(const QString &folderId, const QString &secretId,
                        const QByteArray &sealed) const;
    SecretRecord openRecord(const QString &folderId, const QString &secretId,
                            const QByteArray &sealed) const;

    AccountDatabase &_db;
    const AccountKeyring &_keys;
};

} // namespace tvmcore
