/*
 * Creates an account on disk and returns it as an open session. signUp checks the request, derives
 * the address from a new signing key, takes the folder's lock, wraps a random account key with the
 * password, fills the database and writes the header last. The pieces gather in a Parts value that
 * becomes the session. If a step fails once the folder has been made, they are released and the
 * folder is removed.
 */
#include "account/AccountCreation.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountAddress.h"
#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountLock.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "crypto/Aead.h"
#include "crypto/SigningKey.h"
#include "runtime/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

namespace tvmcore {
namespace {

constexpr Cipher kCipher = Cipher::xChaCha20Poly1305;
constexpr KeyDerivation kKdf = KeyDerivation::argon2Id;

// Text of nothing but spaces counts as empty here, so a folder name of three blanks is refused.
void requireText(const QString &text, const QString &what) {
    if (text.trimmed().isEmpty())
        throw AccountError(what + QStringLiteral(" must not be empty."));
}

void validate(const AccountCreation::Request &request) {
    AccountHeader::checkName(request.accountName);
    // Not trimmed, unlike the folder names: spaces are a legitimate part of a password.
    if (request.password.isEmpty())
        throw AccountError(QStringLiteral("The password must not be empty."));
    for (const QString *folder : {&request.defaultFolderName, &request.archiveFolderName,
                                  &request.authenticatorFolderName, &request.contactsFolderName})
        requireText(*folder, QStringLiteral("A folder name"));
}

// Fills the new database in one transaction and answers its key id.
void populate(AccountDatabase &db, AccountKeyring &keys, const QByteArray &keyId,
              const AccountCreation::Request &request, const SigningKey &accountKey) {
    // Rolls back when destroyed without a commit, so a throw from any insert below leaves no
    // partly filled tables.
    AccountDatabase::Transaction transaction(db);
    db.setMeta(QStringLiteral("key_id"), keyId);
    db.setMeta(QStringLiteral("save_password"), request.savePassword ? "1" : "0");

    using Role = FolderTable::Role;
    // Inserted first because both signing keys are stored under this folder's id, which
    // identity_keys references.
    const Summary identity =
        FolderTable::insert(db, keys, Role::Identity, QStringLiteral("Identity"), 0, kKdf);
    // The device key is made here, while the account key comes from the caller, who needed it
    // earlier to derive the address.
    const SigningKey deviceKey = SigningKey::generate();
    IdentityKeys::store(db, keys, identity.id, QLatin1String(IdentityKeys::kAccount), accountKey);
    IdentityKeys::store(db, keys, identity.id, QLatin1String(IdentityKeys::kDevice), deviceKey);

    FolderTable::insert(db, keys, Role::User, request.defaultFolderName, FolderFlags::Default,
                        kKdf);
    FolderTable::insert(db, keys, Role::User, request.archiveFolderName, FolderFlags::Archive,
                        kKdf);
    // The one folder created with NoSync in addition to its role flag.
    FolderTable::insert(db, keys, Role::User, request.authenticatorFolderName,
                        FolderFlags::Authenticator | FolderFlags::NoSync, kKdf);
    FolderTable::insert(db, keys, Role::User, request.contactsFolderName, FolderFlags::Contacts,
                        kKdf);

    DeviceRecords::insert(db, keys,
                          DeviceRecords::describe(deviceKey.publicKey(), request.deviceInfo));
    transaction.commit();
}

} // namespace

std::unique_ptr<AccountSession> AccountCreation::signUp(const AccountStore &store,
                                                        const Request &request) {
    // Runs before any key or folder is made, so a bad request leaves the disk untouched.
    validate(request);
    const SigningKey accountKey = SigningKey::generate();
    const QString address = AccountAddress::fromPublicKey(accountKey.publicKey());
    const QString directory = store.directoryOf(address);
    // An existing folder is refused, not reused. The throw lies outside the try block below, whose
    // cleanup would otherwise delete a folder this call did not create.
    if (QFileInfo::exists(directory) || !PrivateFiles::ensureDirectory(store.accountsDirectory()) ||
        !PrivateFiles::ensureDirectory(directory))
        throw AccountError(QStringLiteral("The account's folder could not be created."));

    // Declared outside the try block so that the handler can still reach and release what was
    // gathered.
    AccountSession::Parts parts{.directory = directory};
    try {
        parts.lock = AccountLock::tryAcquire(directory);
        if (!parts.lock)
            throw AccountError(QStringLiteral("The account's folder could not be created."));
        SecureBuffer key = SecureBuffer::random(Aead::kKeyBytes);
        parts.keyId = KeyGeneration::newKeyId();
        parts.header.address = address;
        parts.header.name = request.accountName;
        SecureBuffer wrappingKey;
        // The key is wrapped before it is moved into the keyring a few lines below; after that
        // move the local buffer no longer holds it. The password-derived wrapping key is handed
        // out as well and kept for the session.
        parts.header.generations = {KeyGeneration::wrap(address, key, parts.keyId, kCipher, kKdf,
                                                        SecureBuffer::fromText(request.password),
                                                        &wrappingKey)};
        parts.wrappingKey = std::move(wrappingKey);
        parts.keys = std::make_shared<AccountKeyring>(std::move(key), kCipher);
        parts.db = AccountDatabase::create(AccountStore::databasePath(directory));
        populate(*parts.db, *parts.keys, parts.keyId, request, accountKey);
        // Last: an account without its header is not listed, so a crash
        // before here leaves nothing a person would see.
        parts.header.save(AccountStore::headerPath(directory));
        return std::make_unique<AccountSession>(std::move(parts));
    } catch (...) {
        // Database and lock are let go before the folder is removed, since some platforms do not
        // delete files that are still open.
        parts.keys.reset();
        parts.db.reset();
        parts.lock.reset();
        QDir(directory).removeRecursively();
        // Passes the original exception on, so the caller learns the cause and not merely that
        // sign-up failed.
        throw;
    }
}

} // namespace tvmcore
