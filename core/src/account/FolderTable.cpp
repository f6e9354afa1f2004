/*
 * Stores folders as rows with a sealed name and a wrapped key, and fills the keyring with the same
 * keys. loadKeys takes the keys from the rows into the keyring; insert and insertReplica settle
 * the key with the keyring first, then write the row, and then start the event log where the
 * folder has one. A name is sealed and opened with the folder's id text, so both sides have to
 * pass the same text.
 */
#include "account/FolderTable.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/Aead.h"
#include "eventlog/FolderEventLog.h"

namespace tvmcore {
namespace {

QString roleText(FolderTable::Role role) {
    return role == FolderTable::Role::Identity ? QStringLiteral("identity")
                                               : QStringLiteral("user");
}

// Turns a stored index into its enum value. An index that matches no value means a damaged row, so
// callers get either a real value or an AccountError.
template <typename E> E enumOrDamaged(int64_t index) {
    const std::optional<E> value = tvm::enumFromIndex<E>(index);
    if (!value)
        throw AccountError::damagedDatabase();
    return *value;
}

} // namespace

std::vector<Summary> FolderTable::list(const AccountDatabase &db, const AccountKeyring &keys,
                                       Role role) {
    SqlStatement query(db.handle(), "SELECT id, header, name, cipher, kdf, flags FROM folders "
                                    "WHERE role = ?1 ORDER BY position");
    query.bind(1, roleText(role));
    std::vector<Summary> folders;
    while (query.step()) {
        // Kept as the text in the row, since the name is opened with this text; only the summary
        // gets the parsed QUuid.
        const QString id = query.text(0);
        const SecureBuffer name = keys.open(SealedFields::kFolderName, id, {}, query.blob(2));
        folders.push_back(Summary{
            .header = uint16_t(query.integer(1)),
            .id = QUuid(id),
            .name = QString::fromUtf8(name.view()),
            .cipher = enumOrDamaged<Cipher>(query.integer(3)),
            .kdf = enumOrDamaged<KeyDerivation>(query.integer(4)),
            .flags = uint64_t(query.integer(5)),
        });
    }
    return folders;
}

Summary FolderTable::insert(AccountDatabase &db, AccountKeyring &keys, Role role,
                            const QString &name, uint64_t flags, KeyDerivation kdf,
                            const std::optional<QUuid> &folderId) {
    const Summary summary{.header = 0,
                          .id = folderId.value_or(QUuid::createUuid()),
                          .name = name,
                          .cipher = keys.accountCipher(),
                          .kdf = kdf,
                          .flags = flags};
    const QString id = AccountKeyring::idText(summary.id);
    SecureBuffer folderKey = SecureBuffer::random(Aead::kKeyBytes);
    // Wrapping has to come before the key is moved into the keyring on the next line; afterwards
    // folderKey no longer holds it.
    const QByteArray wrapped = keys.wrapFolderKey(summary.id, folderKey);
    keys.addFolderKey(summary.id, summary.cipher, std::move(folderKey));

    // Positions are counted over both roles together, so the list of one role may start late or
    // have gaps: with the identity folder at 1, the first user folder gets 2. Only their order
    // matters to list.
    SqlStatement insert(db.handle(),
                        "INSERT INTO folders (id, position, role, header, name, cipher, kdf, "
                        "flags, wrapped_key) VALUES (?1, (SELECT COALESCE(MAX(position), 0) + 1 "
                        "FROM folders), ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.bind(1, id)
        .bind(2, roleText(role))
        .bind(3, int64_t(summary.header))
        .bind(4, keys.seal(SealedFields::kFolderName, id, {}, name.toUtf8()))
        .bind(5, int64_t(tvm::enumIndex(summary.cipher)))
        .bind(6, int64_t(tvm::enumIndex(summary.kdf)))
        .bind(7, int64_t(flags))
        .bind(8, wrapped)
        .run();
    // Every folder a person sees keeps a history from its first moment.
    if (role == Role::User)
        FolderEventLog(db, keys).folderCreated(summary);
    return summary;
}

// Settles which wrapped key the row gets before writing anything, so a key that does not open
// leaves no row and no log entry. The name comes in as plain text and is sealed here with this
// keyring, and the position is the next one in this database, whatever the order was on the other
// device.
void FolderTable::insertReplica(AccountDatabase &db, AccountKeyring &keys, const Summary &folder,
                                const QByteArray &wrappedKey) {
    // A key the account handed over at pairing is the folder's key of
    // today; the record may carry the one from before the keys were renewed.
    QByteArray wrapped = wrappedKey;
    Cipher cipher = folder.cipher;
    // When the keyring already knows the folder, its wrapped key and its cipher are taken
    // together, because a key stored beside the cipher of another generation would not fit it. The
    // record's own key is opened and added only for a folder the keyring does not know.
    if (std::optional<QByteArray> known = keys.wrappedFolderKey(folder.id)) {
        wrapped = std::move(*known);
        cipher = keys.folderCipher(folder.id).value_or(folder.cipher);
    } else if (!keys.addWrappedFolderKey(folder.id, folder.cipher, wrappedKey)) {
        throw AccountError(QStringLiteral("A folder's key from another device does not open."));
    }
    const QString id = AccountKeyring::idText(folder.id);
    SqlStatement insert(db.handle(),
                        "INSERT INTO folders (id, position, role, header, name, cipher, kdf, "
                        "flags, wrapped_key) VALUES (?1, (SELECT COALESCE(MAX(position), 0) + 1 "
                        "FROM folders), 'user', ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, id)
        .bind(2, int64_t(folder.header))
        .bind(3, keys.seal(SealedFields::kFolderName, id, {}, folder.name.toUtf8()))
        .bind(4, int64_t(tvm::enumIndex(cipher)))
        .bind(5, int64_t(tvm::enumIndex(folder.kdf)))
        .bind(6, int64_t(folder.flags))
        .bind(7, wrapped)
        .run();
    FolderEventLog(db, keys).folderCreated(folder);
}

// Reads the folders of both roles, as the identity folder's key is needed to open the account's
// signing keys. Keys added before a damaged row is met stay in `keys`, so after an error the
// keyring is incomplete.
void FolderTable::loadKeys(const AccountDatabase &db, AccountKeyring &keys) {
    SqlStatement query(db.handle(), "SELECT id, cipher, wrapped_key FROM folders");
    while (query.step()) {
        const QUuid id(query.text(0));
        // QUuid turns text it cannot parse into a null id, so this test also catches a malformed
        // id.
        if (id.isNull() ||
            !keys.addWrappedFolderKey(id, enumOrDamaged<Cipher>(query.integer(1)), query.blob(2)))
            throw AccountError::damagedDatabase();
    }
}

} // namespace tvmcore
