/*
 * Keeps secrets as rows of the secrets table, each with two separately sealed fields: the metadata
 * and the body, which is an encoded SecretRecord. Writes take plaintext that is already encoded
 * and seal it in write(); reads unseal and decode through openMeta() and openRecord(). The folder
 * and secret ids take part in both sealing and opening. No transaction is started here, so
 * grouping several changes is up to the caller.
 */
#include "secrets/SecretStore.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"
#include "ffi/codec/ValueCodec.h"
#include "ffi/codec/WireError.h"

#include <sodium.h>

namespace tvmcore {
namespace {

QString idText(const QUuid &id) {
    return AccountKeyring::idText(id);
}

AccountError damagedSecret() {
    return AccountError(QStringLiteral("A stored secret of the account is damaged."));
}

} // namespace

// Bytes that unseal but do not decode, or that leave a remainder, count as damage and throw
// AccountError. The unsealing stands outside the try block, so its own errors reach the caller
// unchanged; this is why metas() and holdings() catch CryptoError as well.
SecretMeta SecretStore::openMeta(const QString &folderId, const QString &secretId,
                                 const QByteArray &sealed) const {
    const SecureBuffer plain = _keys.open(SealedFields::kSecretMeta, folderId, secretId, sealed);
    try {
        WireReader reader(plain.data(), qsizetype(plain.size()));
        SecretMeta meta = tvm::wire::read<SecretMeta>(reader);
        if (!reader.atEnd())
            throw damagedSecret();
        return meta;
    } catch (const WireError &) {
        throw damagedSecret();
    }
}

SecretRecord SecretStore::openRecord(const QString &folderId, const QString &secretId,
                                     const QByteArray &sealed) const {
    const SecureBuffer plain = _keys.open(SealedFields::kSecretBody, folderId, secretId, sealed);
    try {
        return SecretRecord::decode(plain.view());
    } catch (const WireError &) {
        throw damagedSecret();
    }
}

// An empty result means only that the folder has no such row. A row that is there but cannot be
// opened throws, so damage is not mistaken for absence.
std::optional<SecretStore::Entry> SecretStore::load(const QUuid &folderId,
                                                    const QUuid &secretId) const {
    SqlStatement query(_db.handle(),
                       "SELECT meta, body FROM secrets WHERE folder_id = ?1 AND id = ?2");
    query.bind(1, idText(folderId)).bind(2, idText(secretId));
    if (!query.step())
        return std::nullopt;
    return Entry{.meta = openMeta(idText(folderId), idText(secretId), query.blob(0)),
                 .record = openRecord(idText(folderId), idText(secretId), query.blob(1))};
}

// Reads the metadata alone: the body stays sealed, no file key is brought into memory, and damage
// to the body goes unnoticed.
std::optional<SecretMeta> SecretStore::meta(const QUuid &folderId, const QUuid &secretId) const {
    SqlStatement query(_db.handle(), "SELECT meta FROM secrets WHERE folder_id = ?1 AND id = ?2");
    query.bind(1, idText(folderId)).bind(2, idText(secretId));
    if (!query.step())
        return std::nullopt;
    return openMeta(idText(folderId), idText(secretId), query.blob(0));
}

// Opens nothing, so it is true for a damaged secret too.
bool SecretStore::contains(const QUuid &folderId, const QUuid &secretId) const {
    SqlStatement query(_db.handle(), "SELECT 1 FROM secrets WHERE folder_id = ?1 AND id = ?2");
    query.bind(1, idText(folderId)).bind(2, idText(secretId));
    return query.step();
}

SecureBuffer SecretStore::encodeMeta(const SecretMeta &meta) {
    WireWriter writer;
    tvm::wire::write(writer, meta);
    SecureBuffer plain = SecureBuffer::copyOf(writer.data(), size_t(writer.position()),
                                              SecureBuffer::Memory::Ordinary);
    // The writer still holds the metadata in plain form, so its buffer is wiped once the copy
    // exists.
    sodium_memzero(writer.data(), size_t(writer.capacity()));
    return plain;
}

// Serves both insert() and replace(). Their SQL has to number the parameters alike: 1 folder, 2
// secret, 3 metadata, 4 body. Both fields are sealed with the ids of the row they go into, so
// sealed bytes are not carried over to another folder or secret; the plaintext is sealed anew.
void SecretStore::write(const char *sql, const QUuid &folderId, const QUuid &secretId,
                        QByteArrayView meta, QByteArrayView body) {
    const QString folder = idText(folderId);
    const QString secret = idText(secretId);
    SqlStatement statement(_db.handle(), sql);
    statement.bind(1, folder)
        .bind(2, secret)
        .bind(3, _keys.seal(SealedFields::kSecretMeta, folder, secret, meta))
        .bind(4, _keys.seal(SealedFields::kSecretBody, folder, secret, body))
        .run();
}

void SecretStore::insert(const QUuid &folderId, const QUuid &secretId, QByteArrayView meta,
                         QByteArrayView body) {
    write("INSERT INTO secrets (folder_id, id, meta, body) VALUES (?1, ?2, ?3, ?4)", folderId,
          secretId, meta, body);
}

// An UPDATE that matches no row is not an SQL error, so a caller that relies on the row being
// there has to check first.
void SecretStore::replace(const QUuid &folderId, const QUuid &secretId, QByteArrayView meta,
                          QByteArrayView body) {
    write("UPDATE secrets SET meta = ?3, body = ?4 WHERE folder_id = ?1 AND id = ?2", folderId,
          secretId, meta, body);
}

// Deletes only the row; the secret's stored files are not touched here.
void SecretStore::remove(const QUuid &folderId, const QUuid &secretId) {
    SqlStatement statement(_db.handle(), "DELETE FROM secrets WHERE folder_id = ?1 AND id = ?2");
    statement.bind(1, idText(folderId)).bind(2, idText(secretId)).run();
}

// The query sets no order, so callers must not rely on one.
std::vector<std::pair<QUuid, SecretMeta>> SecretStore::metas(const QUuid &folderId) const {
    const QString folder = idText(folderId);
    SqlStatement query(_db.handle(), "SELECT id, meta FROM secrets WHERE folder_id = ?1");
    query.bind(1, folder);
    std::vector<std::pair<QUuid, SecretMeta>> found;
    while (query.step()) {
        try {
            found.emplace_back(QUuid(query.text(0)),
                               openMeta(folder, query.text(0), query.blob(1)));
        } catch (const AccountError &) {
            // A damaged secret is left out; the integrity check reports it.
        } catch (const CryptoError &) {
        }
    }
    return found;
}

// Maps each folder and secret id pair to the stored file names its record has keys for, across all
// folders. A single record that cannot be opened voids the whole result: a partial list would make
// that secret's files look unneeded to the sweep in SecretFiles::tidyOnce().
std::optional<FileStore::Holdings> SecretStore::holdings() const {
    SqlStatement query(_db.handle(), "SELECT folder_id, id, body FROM secrets");
    FileStore::Holdings held;
    while (query.step()) {
        try {
            const SecretRecord record = openRecord(query.text(0), query.text(1), query.blob(2));
            // Secrets without files get no entry. Of two secrets, one with keys for two files and
            // one with none, the result holds one entry with two names.
            if (record.fileKeys.empty())
                continue;
            std::set<QString> &names = held[{QUuid(query.text(0)), QUuid(query.text(1))}];
            for (const auto &[name, key] : record.fileKeys)
                names.insert(name);
        } catch (const AccountError &) {
            return std::nullopt;
        } catch (const CryptoError &) {
            return std::nullopt;
        }
    }
    return held;
}

} // namespace tvmcore
