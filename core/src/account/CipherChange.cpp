#include "account/CipherChange.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/Aead.h"

#include <vector>

namespace tvmcore {
namespace {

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
    const QByteArray second =
        field.secondId.empty() ? QByteArrayLiteral("''") : identifier(field.secondId);
    // Only the code's own identifiers go into the text; values are bound.
    const QByteArray select = "SELECT rowid, CAST(" + identifier(field.firstId) +
                              " AS TEXT), CAST(" + second + " AS TEXT), " + column + " FROM " +
                              table + " WHERE " + column + " IS NOT NULL";
    const QByteArray update = "UPDATE " + table + " SET " + column + " = ?1 WHERE rowid = ?2";

    struct Row {
        int64_t rowid;
        QString first;
        QString second;
        QByteArray sealed;
    };
    std::vector<Row> rows;
    {
        SqlStatement query(db.handle(), select.constData());
        while (query.step())
            rows.push_back({query.integer(0), query.text(1), query.text(2), query.blob(3)});
    }
    SqlStatement write(db.handle(), update.constData());
    for (const Row &row : rows) {
        const SecureBuffer plain = from.open(field, row.first, row.second, row.sealed);
        write.bind(1, to.seal(field, row.first, row.second, plain.view())).bind(2, row.rowid).run();
    }
}

} // namespace

void CipherChange::run(const QString &password, Cipher cipher, KeyDerivation kdf) {
    Aead::requireAvailable(cipher);
    AccountSession &s = _session;
    const QString headerPath = AccountStore::headerPath(s._directory);
    const std::shared_ptr<AccountDatabase> database = s.database();
    const std::shared_ptr<AccountKeyring> oldKeyring = s.keyring();
    AccountDatabase &db = *database;
    const AccountKeyring &oldKeys = *oldKeyring;

    SecureBuffer accountKey = SecureBuffer::random(Aead::kKeyBytes);
    const QByteArray keyId = KeyGeneration::newKeyId();
    const KeyGeneration generation = KeyGeneration::wrap(
        s._header.address, accountKey, keyId, cipher, kdf, SecureBuffer::fromText(password));
    auto newKeys = std::make_shared<AccountKeyring>(std::move(accountKey), cipher);

    AccountHeader both = s._header;
    both.generations = {s.liveGeneration(), generation};
    both.save(headerPath);
    if (s._checkpoint)
        s._checkpoint(AccountSession::CipherChangeStep::HeaderPrepared);

    try {
        AccountDatabase::Transaction transaction(db);
        std::vector<std::pair<QString, SecureBuffer>> folderKeys;
        {
            SqlStatement query(db.handle(), "SELECT id FROM folders");
            while (query.step()) {
                SecureBuffer key = SecureBuffer::random(Aead::kKeyBytes);
                newKeys->addFolderKey(QUuid(query.text(0)), cipher, key.clone());
                folderKeys.emplace_back(query.text(0), std::move(key));
            }
        }
        for (const SealedField &field : SealedFields::kAll)
            resealColumn(db, field, oldKeys, *newKeys);

        SqlStatement rewrap(db.handle(), "UPDATE folders SET wrapped_key = ?1, cipher = ?2, "
                                         "kdf = ?3 WHERE id = ?4");
        for (const auto &[id, folderKey] : folderKeys) {
            rewrap.bind(1, newKeys->wrapFolderKey(QUuid(id), folderKey))
                .bind(2, int64_t(tvm::enumIndex(cipher)))
                .bind(3, int64_t(tvm::enumIndex(kdf)))
                .bind(4, id)
                .run();
        }
        db.setMeta(kKeyIdMeta, keyId);
        transaction.commit();
    } catch (...) {
        // Nothing was committed: the old generation is still the live one.
        // Should the header stay as it is, sign-in tidies it.
        try {
            s._header.save(headerPath);
        } catch (const AccountError &) {
        }
        throw;
    }

    // The database is new from here on, whatever happens to the header.
    s.replaceKeys(std::move(newKeys));
    s._keyId = keyId;
    s._header.generations = {generation};
    if (s._checkpoint)
        s._checkpoint(AccountSession::CipherChangeStep::DatabaseCommitted);
    s._header.save(headerPath);
    if (s._checkpoint)
        s._checkpoint(AccountSession::CipherChangeStep::HeaderFinished);
}

} // namespace tvmcore
