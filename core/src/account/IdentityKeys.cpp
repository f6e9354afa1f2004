/*
 * Keeps named signing keys in the identity_keys table, with only the secret key stored, in sealed
 * form. store seals it with the identity folder's id text and the key's name; load passes the
 * folder id from the row and the name it was asked for, so opening uses the same pair.
 */
#include "account/IdentityKeys.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"

namespace tvmcore {

void IdentityKeys::store(AccountDatabase &db, const AccountKeyring &keys,
                         const QUuid &identityFolder, const QString &name, const SigningKey &key) {
    const QString folderId = AccountKeyring::idText(identityFolder);
    SqlStatement insert(db.handle(),
                        "INSERT INTO identity_keys (name, folder_id, sealed) VALUES (?1, ?2, ?3)");
    insert.bind(1, name)
        .bind(2, folderId)
        .bind(3, keys.seal(SealedFields::kIdentityKey, folderId, name, key.secretKey().view()))
        .run();
}

SigningKey IdentityKeys::load(const AccountDatabase &db, const AccountKeyring &keys,
                              const QString &name) {
    SqlStatement query(db.handle(), "SELECT folder_id, sealed FROM identity_keys WHERE name = ?1");
    query.bind(1, name);
    if (!query.step())
        throw AccountError::damagedDatabase();
    SigningKey key = SigningKey::fromSecretKey(
        keys.open(SealedFields::kIdentityKey, query.text(0), name, query.blob(1)));
    // Bytes that open but make no valid signing key count as damage, just as a missing row does.
    if (!key.isValid())
        throw AccountError::damagedDatabase();
    return key;
}

} // namespace tvmcore
