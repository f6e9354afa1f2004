/*
 * Gives an account new keys in three ways that share one path: run(), renew() and adopt() each
 * build a complete keyring and a matching key generation, then pass both to change(). That method
 * saves the header with both generations, seals the database again in one transaction, and only
 * then switches the session over. An exception before the commit leaves the session on its old
 * keys; after the commit the new ones hold, even if the last header save throws.
 */
#include "account/CipherChange.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/RetiredKeys.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/Aead.h"
#include "sync/RenewalWatch.h"
#include "sync/SyncJournal.h"

#include <vector>

namespace tvmcore {
namespace {

// Copies by length, because a string_view need not end in a null byte.
QByteArray identifier(std::string_view name) {
    return QByteArray(name.data(), qsizetype(name.size()));
}

// Every value of one sealed column, opened with the old keys and sealed with
// the new ones. Rows are read first and written after, so that no update
// disturbs the reading.
void resealColumn(AccountDatabase &db, const SealedField &field, const AccountKeyring &from,
                  const AccountKeyring &to) {
    const QByteArray table = identifier(field.table);
    const QByteArray column = identifier(field.column);
    // A field without a second id selects an empty literal instead, so the column numbers read
    // below stay the same for every field.
    const QByteArray second =
        field.secondId.empty() ? QByteArrayLiteral("''") : identifier(field.secondId);
    // Only the code's own identifiers go into the text; values are bound.
    const QByteArray select = "SELECT rowid, CAST(" + identifier(field.firstId) +
                              " AS TEXT), CAST(" + second + " AS TEXT), " + column + " FROM " +
                              table + " WHERE " + column + " IS NOT NULL";
    // NULL values are left out by the select and stay NULL. The rowid leads each new value back to
    // the row it was read from.
    const QByteArray update = "UPDATE " + table + " SET " + column + " = ?1 WHERE rowid = ?2";

    struct Row {
        int64_t rowid;
        QString first;
        QString second;
        QByteArray sealed;
    };
    // Holds a whole column in memory, but only in sealed form; plain values exist one at a time in
    // the loop below.
    std::vector<Row> rows;
    {
        SqlStatement query(db.handle(), select.constData());
        while (query.step())
            rows.push_back({query.integer(0), query.text(1), query.text(2), query.blob(3)});
    }
    SqlStatement write(db.handle(), update.constData());
    for (const Row &row : rows) {
        // Opening and sealing get the same field and ids; only the keyring differs.
        const SecureBuffer plain = from.open(field, row.first, row.second, row.sealed);
        write.bind(1, to.seal(field, row.first, row.second, plain.view())).bind(2, row.rowid).run();
    }
}

// Read from the database rather than from a keyring, because change() demands a key for every row
// of this table.
std::vector<QUuid> folderIds(AccountDatabase &db) {
    std::vector<QUuid> ids;
    SqlStatement query(db.handle(), "SELECT id FROM folders");
    while (query.step())
        ids.emplace_back(query.text(0));
    return ids;
}

// A fresh key for every folder.
std::shared_ptr<AccountKeyring> freshKeys(AccountDatabase &db, Cipher cipher) {
    auto keys = std::make_shared<AccountKeyring>(SecureBuffer::random(Aead::kKeyBytes), cipher);
    for (const QUuid &id : folderIds(db))
        keys->addFolderKey(id, cipher, SecureBuffer::random(Aead::kKeyBytes));
    return keys;
}

} // namespace

void CipherChange::run(const QString &password, Cipher cipher, KeyDerivation kdf) {
    // Checked before anything is written, so an unavailable cipher leaves the account untouched.
    Aead::requireAvailable(cipher);
    AccountSession &s = _session;
    const std::shared_ptr<AccountDatabase> database = s.database();
    std::shared_ptr<AccountKeyring> newKeys = freshKeys(*database, cipher);
    // Filled in by wrap(). The session takes it only after change() has returned, so a change that
    // fails before its commit leaves the former wrapping key in use.
    SecureBuffer wrappingKey;
    const KeyGeneration generation =
        KeyGeneration::wrap(s._header.address, newKeys->copyAccountKey(),
                            KeyGeneration::idOf(newKeys->copyAccountKey()), cipher, kdf,
                            SecureBuffer::fromText(password), &wrappingKey);
    // The generation has to be complete by now, since this call moves newKeys away.
    change(generation, std::move(newKeys), kdf, Origin::Here, {});
    s.keepWrappingKey(std::move(wrappingKey));
}

void CipherChange::renew(const InTransaction &first) {
    AccountSession &s = _session;
    const std::optional<SecureBuffer> wrappingKey = s.wrappingKey();
    if (!wrappingKey)
        throw AccountError(QStringLiteral("Sign in to the account again before renewing its "
                                          "keys."));
    const std::shared_ptr<AccountDatabase> database = s.database();
    const Cipher cipher = s.keyring()->accountCipher();
    Aead::requireAvailable(cipher);
    std::shared_ptr<AccountKeyring> newKeys = freshKeys(*database, cipher);
    // Builds on the live generation and the session's wrapping key, so no password is needed.
    // Passing no key derivation to change() leaves the folders' kdf column as it is.
    const KeyGeneration generation = s.liveGeneration().successor(
        s._header.address, newKeys->copyAccountKey(),
        KeyGeneration::idOf(newKeys->copyAccountKey()), cipher, *wrappingKey);
    change(generation, std::move(newKeys), std::nullopt, Origin::Here, {}, first);
}

void CipherChange::adopt(const Renewed &renewed, const InTransaction &inTransaction) {
    AccountSession &s = _session;
    const std::optional<SecureBuffer> wrappingKey = s.wrappingKey();
    if (!wrappingKey)
        throw AccountError(QStringLiteral("Another device renewed the account's keys: sign in "
                                          "to the account again on this device to take them."));
    Aead::requireAvailable(renewed.cipher);
    const std::shared_ptr<AccountDatabase> database = s.database();
    const std::shared_ptr<AccountKeyring> oldKeys = s.keyring();
    // Cloned because the keyring takes a buffer of its own, while the renewed account key is
    // needed again for the generation below.
    auto newKeys = std::make_shared<AccountKeyring>(renewed.accountKey.clone(), renewed.cipher);
    for (const auto &[id, cipher, wrapped] : renewed.folders)
        if (!newKeys->addWrappedFolderKey(id, cipher, wrapped))
            throw AccountError(QStringLiteral("The renewed keys of the account do not open."));
    // If the database has folders A and B and the other device sent only A, B's present key is
    // carried into the new keyring. A folder with no key in either place stops the adoption before
    // the header is touched.
    for (const QUuid &id : folderIds(*database))
        if (!newKeys->hasFolder(id) && !oldKeys->shareFolderKey(*newKeys, id))
            throw AccountError::damagedDatabase();
    const KeyGeneration generation = s.liveGeneration().successor(
        s._header.address, renewed.accountKey, renewed.keyId, renewed.cipher, *wrappingKey);
    // Origin::Elsewhere keeps change() from announcing these keys in the log and from waiting for
    // other devices to take them.
    change(generation, std::move(newKeys), std::nullopt, Origin::Elsewhere, inTransaction);
}

// `generation` must describe the account key inside newKeys, and newKeys must hold a key for every
// folder row. Callers have written nothing yet, so all lasting changes happen in here.
void CipherChange::change(const KeyGeneration &generation, std::shared_ptr<AccountKeyring> newKeys,
                          std::optional<KeyDerivation> kdf, Origin origin,
                          const InTransaction &inTransaction, const InTransaction &first) {
    AccountSession &s = _session;
    const QString headerPath = AccountStore::headerPath(s._directory);
    const std::shared_ptr<AccountDatabase> database = s.database();
    // Held for the whole call, because `db` and `oldKeys` are plain references and the session
    // lets go of its old keyring at the end.
    const std::shared_ptr<AccountKeyring> oldKeyring = s.keyring();
    AccountDatabase &db = *database;
    const AccountKeyring &oldKeys = *oldKeyring;
    const QByteArray &keyId = generation.keyId;

    // A copy, so that s._header keeps the old state and can be saved back if a later step fails.
    AccountHeader both = s._header;
    both.generations = {s.liveGeneration(), generation};
    both.save(headerPath);
    // Nothing is sealed with keys the header cannot give back at the next
    // sign-in: what was written must read back, both generations in it.
    bool readsBack = false;
    // A header that fails to load counts the same as one that lacks a generation.
    try {
        const AccountHeader written = AccountHeader::load(headerPath);
        readsBack = written.find(s.liveGeneration().keyId) && written.find(keyId);
    } catch (const AccountError &) {
    }
    if (!readsBack) {
        s._header.save(headerPath);
        throw AccountError(QStringLiteral("The account's keys could not be changed: its header "
                                          "file did not read back as written."));
    }
    // Stands outside the try block: an exception from this checkpoint leaves both generations in
    // the file, just as a crash at this point would.
    if (s._checkpoint)
        s._checkpoint(AccountSession::CipherChangeStep::HeaderPrepared);

    try {
        AccountDatabase::Transaction transaction(db);
        if (first)
            first(db, oldKeys);
        // `wrapped` takes every folder and is written back to the table; `handed` takes only those
        // with the role "user" and goes to the other devices. Three folders, two of them "user",
        // give three and two entries.
        std::vector<std::pair<QUuid, QByteArray>> wrapped;
        std::vector<std::pair<QUuid, QByteArray>> handed;
        {
            SqlStatement query(db.handle(), "SELECT id, role FROM folders");
            while (query.step()) {
                const QUuid id(query.text(0));
                std::optional<QByteArray> key = newKeys->wrappedFolderKey(id);
                if (!key)
                    throw AccountError::damagedDatabase();
                // A device's own identity folder is its own.
                if (query.text(1) == QLatin1String("user"))
                    handed.emplace_back(id, *key);
                // Moved only now, after `handed` may have taken its copy.
                wrapped.emplace_back(id, std::move(*key));
            }
        }
        // Sealed with the keys it replaces, which every other device holds;
        // what waited to go out is written again after it, with the new ones.
        std::vector<std::pair<uint64_t, QByteArray>> heldBack;
        // Must come before the columns are sealed again, as the journal is read here with the old
        // keys. For keys from elsewhere heldBack stays empty.
        if (origin == Origin::Here)
            heldBack = SyncJournal(s, db, oldKeys).keysRenewed(keyId, *newKeys, std::move(handed));
        for (const SealedField &field : SealedFields::kAll)
            resealColumn(db, field, oldKeys, *newKeys);

        SqlStatement rewrap(db.handle(), "UPDATE folders SET wrapped_key = ?1, cipher = ?2 "
                                         "WHERE id = ?3");
        // Each folder's own cipher is stored, with the account's as fallback: after adopt() a
        // folder that kept its key may use a different cipher from the account.
        for (const auto &[id, folderKey] : wrapped)
            rewrap.bind(1, folderKey)
                .bind(2, int64_t(tvm::enumIndex(
                             newKeys->folderCipher(id).value_or(newKeys->accountCipher()))))
                .bind(3, AccountKeyring::idText(id))
                .run();
        // Only run() supplies a key derivation; without a WHERE clause it is set on every folder.
        if (kdf)
            SqlStatement(db.handle(), "UPDATE folders SET kdf = ?1")
                .bind(1, int64_t(tvm::enumIndex(*kdf)))
                .run();
        // s._keyId still names the replaced key here, as it changes only after the commit.
        RetiredKeys::retire(db, *newKeys, oldKeys, s._keyId);
        // The other devices are awaited under the keys made here.
        if (origin == Origin::Here)
            RenewalWatch::begin(db, s.accountData().deviceId);
        SyncJournal(s, db, *newKeys).appendAgain(heldBack, oldKeys);
        if (inTransaction)
            inTransaction(db, *newKeys);
        // Renewed from the live keys, unless the caller knew better.
        RetiredKeys::setRenewedFrom(db, keyId, s._keyId);
        // This id decides which generation sign-in uses, so it has to change in the same
        // transaction as the sealed values.
        db.setMeta(kKeyIdMeta, keyId);
        transaction.commit();
    } catch (...) {
        // Nothing was committed: the old generation is still the live one.
        // Should the header stay as it is, sign-in tidies it.
        try {
            // An error while restoring the header is swallowed so that the caller receives the one
            // that stopped the change.
            s._header.save(headerPath);
        } catch (const AccountError &) {
        }
        throw;
    }

    // The database is new from here on, whatever happens to the header.
    s.replaceKeys(std::move(newKeys));
    // The session is updated before the header is saved. Should that save throw, the file still
    // lists both generations, and the id in the database selects the new one.
    s._keyId = keyId;
    s._header.generations = {generation};
    if (s._checkpoint)
        s._checkpoint(AccountSession::CipherChangeStep::DatabaseCommitted);
    s._header.save(headerPath);
    if (s._checkpoint)
        s._checkpoint(AccountSession::CipherChangeStep::HeaderFinished);
}

} // namespace tvmcore
