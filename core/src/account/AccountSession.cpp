/*
 * Opens an account from its folder, keeps its header, database, keyring and lock together while it
 * is in use, and changes its password, name and keys. Sign-in goes from the lock through the
 * header and database to the unwrapped account key, and only then builds the session, whose
 * constructor checks the identity. Later calls fetch the database and keyring through accessors
 * that throw once signOut has moved them out. Password and name changes save an altered copy of
 * the header before replacing the one in memory; where other devices must hear of it, a journal
 * entry follows in a database transaction.
 */
#include "account/AccountSession.h"

#include "account/AccountAddress.h"
#include "account/AccountCounts.h"
#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountLock.h"
#include "account/AccountStore.h"
#include "account/CipherChange.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "account/PasswordVerifier.h"
#include "account/RetiredKeys.h"
#include "backup/BackupImport.h"
#include "crypto/Aead.h"
#include "crypto/CryptoError.h"
#include "messages/SystemMessages.h"
#include "reports/SecurityReports.h"
#include "search/AccountSearch.h"
#include "search/SearchIndex.h"
#include "sync/SyncJournal.h"
#include "sync/SyncSessions.h"
#include "sync/SyncState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tvmcore {
namespace {

AccountError noSuchAccount() {
    return AccountError(QStringLiteral("There is no account with this address on this device."));
}

} // namespace

AccountSession::AccountSession(Parts parts)
    : _directory(std::move(parts.directory)), _header(std::move(parts.header)),
      _keyId(std::move(parts.keyId)), _db(std::move(parts.db)), _keys(std::move(parts.keys)),
      _lock(std::move(parts.lock)), _wrappingKey(std::move(parts.wrappingKey)) {
    // Runs after the members are set because it reads through _db and _keys. A throw here means
    // that no session comes into being, so signIn fails with it.
    loadIdentity();
}

AccountSession::~AccountSession() {
    // After an explicit signOut the pointers are already null, so keys, database and lock are not
    // released twice.
    signOut();
}

std::unique_ptr<AccountSession> AccountSession::signIn(const AccountStore &store,
                                                       const QString &address,
                                                       const QString &password,
                                                       const QString &deviceInfo) {
    const QString directory = store.directoryOf(address);
    if (directory.isEmpty() || !QFileInfo::exists(AccountStore::headerPath(directory)))
        throw noSuchAccount();
    // Taken before the header and database are read, so that no other session changes them in
    // between. It is also declared before both: when a later step throws, locals are destroyed in
    // reverse order and the lock goes last.
    std::unique_ptr<AccountLock> lock = AccountLock::tryAcquire(directory);
    if (!lock)
        return nullptr;

    AccountHeader header = AccountHeader::load(AccountStore::headerPath(directory));
    // The header names its own address, so one copied into another account's folder is refused
    // here, before any password work.
    if (header.address != address)
        throw AccountError::damagedHeader();
    std::shared_ptr<AccountDatabase> db =
        AccountDatabase::open(AccountStore::databasePath(directory));
    QByteArray keyId = db->meta(kKeyIdMeta);
    // The header may list several key generations; the id stored in the database decides which one
    // is live.
    const KeyGeneration *generation = header.find(keyId);
    if (!generation)
        throw AccountError(
            QStringLiteral("The account's header file does not belong to its database."));

    // An account moved to a processor without AES must not look like a wrong password.
    Aead::requireAvailable(generation->cipher);
    // Derived and unwrapped in two steps, where verify() uses one call, because the derived key is
    // needed again: it moves into the session below.
    SecureBuffer wrappingKey = generation->wrappingKey(SecureBuffer::fromText(password));
    std::optional<SecureBuffer> accountKey = generation->unwrapWith(address, wrappingKey);
    if (!accountKey)
        throw AccountError::wrongPassword();
    auto keys = std::make_shared<AccountKeyring>(std::move(*accountKey), generation->cipher);
    // The keyring starts with the account key alone. The steps from here on prepare it and the
    // database before the session is built, because the constructor reads the identity folder and
    // the device key through both.
    FolderTable::loadKeys(*db, *keys);
    RetiredKeys::load(*db, *keys);
    SystemMessages(*db, *keys).dropLogins();
    // The imported account opened with its password: what it replaced need
    // not be kept any longer.
    if (BackupImport::adoptDevice(*db, *keys, address, deviceInfo))
        BackupImport::dropKept(store.root(), address);

    // A cipher change that stopped half-way left the previous generation
    // behind; the database has told which one is live.
    const bool stale = header.generations.size() > 1;
    // With generations A and B and a database that names B, only B stays. The braces copy it
    // before the old list is replaced; `generation` must not be used after this, since what it
    // points to may be gone.
    if (stale)
        header.generations = {*generation};
    auto session = std::make_unique<AccountSession>(Parts{.directory = directory,
                                                          .header = std::move(header),
                                                          .keyId = std::move(keyId),
                                                          .db = std::move(db),
                                                          .keys = std::move(keys),
                                                          .lock = std::move(lock),
                                                          .wrappingKey = std::move(wrappingKey)});
    // A successful rewrap saves a header with the live generation alone, which drops a stale one
    // as well, so the second branch is needed only when the costs are already high enough.
    if (!session->liveGeneration().kdf.meetsFloor())
        session->rewrapBelowFloor(password);
    else if (stale)
        session->_header.save(AccountStore::headerPath(directory));
    return session;
}

void AccountSession::rewrapBelowFloor(const QString &password) {
    // A key wrapped with costs lower than today's (an older default, or a
    // header written under a lowered profile) still opens; it is wrapped
    // again at once so the weak wrapping does not stay on disk.
    // A failure leaves the old header as it was (it is replaced whole), and
    // the account open: the next sign-in tries again.
    try {
        // `live` refers into _header, so it is read only before _header is replaced below. The key
        // id and cipher carry over because the account key itself stays the same; only its
        // wrapping is new.
        const KeyGeneration &live = liveGeneration();
        AccountHeader changed = _header;
        SecureBuffer wrappingKey;
        changed.generations = {KeyGeneration::wrap(_header.address, keyring()->copyAccountKey(),
                                                   _keyId, live.cipher, live.kdf.algorithm,
                                                   SecureBuffer::fromText(password), &wrappingKey)};
        changed.save(AccountStore::headerPath(_directory));
        // Replaced only after the save, so a failed save leaves memory and file in agreement.
        _header = std::move(changed);
        keepWrappingKey(std::move(wrappingKey));
        _keyFloor = KeyFloor::Rewrapped;
    } catch (const AccountError &) {
        _keyFloor = KeyFloor::RewrapFailed;
    } catch (const CryptoError &) {
        _keyFloor = KeyFloor::RewrapFailed;
    }
}

void AccountSession::loadIdentity() {
    // Exactly one identity folder must exist: none and two are both treated as damage.
    const std::vector<Summary> identity =
        FolderTable::list(*_db, *_keys, FolderTable::Role::Identity);
    if (identity.size() != 1)
        throw AccountError::damagedDatabase();
    _identityFolder = identity.front().id;
    const SigningKey accountKey =
        IdentityKeys::load(*_db, *_keys, QLatin1String(IdentityKeys::kAccount));
    // The address in the plain header must be the one the sealed key gives.
    if (AccountAddress::fromPublicKey(accountKey.publicKey()) != _header.address)
        throw AccountError::damagedHeader();
    _publicKey = accountKey.publicKey();
    // The device id is computed from the device key's public half; response() later looks for it
    // among the recorded devices to find the current one.
    _deviceId = DeviceRecords::publicIdOf(
        IdentityKeys::load(*_db, *_keys, QLatin1String(IdentityKeys::kDevice)).publicKey());
}

// The answer holds only for the moment, since the mutex is released on return. Code that needs the
// database or keys still gets them from database() and keyring(), which check again.
bool AccountSession::isSignedIn() const {
    std::lock_guard lock(_liveMutex);
    return _keys && !_keys->isWiped() && _db;
}

void AccountSession::requireSignedIn() const {
    if (!isSignedIn())
        throw AccountError::notSignedIn();
}

void AccountSession::signOut() {
    // These go first, while the session still has its database and keys.
    AccountSearch::drop(*this);
    SecurityReports::drop(*this);
    SyncSessions::drop(*this);
    // The pointers move into locals under the mutex, and the wiping and closing happen after it is
    // released. Threads asking for the keyring meanwhile get notSignedIn() at once instead of
    // waiting for the wipe.
    std::shared_ptr<AccountKeyring> keys;
    std::shared_ptr<AccountDatabase> db;
    std::unique_ptr<AccountLock> held;
    {
        std::lock_guard lock(_liveMutex);
        keys = std::move(_keys);
        db = std::move(_db);
        held = std::move(_lock);
        _wrappingKey.reset();
    }
    // A stream that still holds the keyring finds it wiped; the database
    // closes when the last holder lets go, and the lock goes after it.
    if (keys)
        keys->wipe();
    db.reset();
    held.reset();
}

std::shared_ptr<AccountDatabase> AccountSession::database() const {
    std::lock_guard lock(_liveMutex);
    // The same test as isSignedIn(), written out because calling that here would lock the
    // non-recursive _liveMutex twice. The shared pointer returned keeps the database open for its
    // holder even if sign-out comes in between.
    if (!_keys || _keys->isWiped() || !_db)
        throw AccountError::notSignedIn();
    return _db;
}

std::shared_ptr<AccountKeyring> AccountSession::keyring() const {
    std::lock_guard lock(_liveMutex);
    if (!_keys || _keys->isWiped() || !_db)
        throw AccountError::notSignedIn();
    return _keys;
}

// The swap comes before the wipe, so keyring() does not hand out the old keys once they are being
// wiped; whoever fetched them earlier finds them wiped. Must not be given the keyring already in
// use, because that one would then be wiped.
void AccountSession::replaceKeys(std::shared_ptr<AccountKeyring> keys) {
    std::shared_ptr<AccountKeyring> previous;
    {
        std::lock_guard lock(_liveMutex);
        previous = std::exchange(_keys, std::move(keys));
    }
    if (previous)
        previous->wipe();
}

// The reference points into _header and is good only until _header is next assigned.
const KeyGeneration &AccountSession::liveGeneration() const {
    const KeyGeneration *generation = _header.find(_keyId);
    if (!generation)
        throw AccountError::damagedHeader();
    return *generation;
}

KeyDerivation AccountSession::keyDerivation() const {
    return liveGeneration().kdf.algorithm;
}

SignInResponse AccountSession::response() const {
    requireSignedIn();
    SignInResponse response;
    response.account = account();
    // Filled before the counts, which are taken for these folders.
    response.folders = folders();
    // Signing in builds the search index; the counts come from it.
    response.documentCount = AccountSearch::index(*this)->counts(response.folders);
    response.devices = DeviceRecords::list(*database(), *keyring());
    for (const TrustedDevice &device : response.devices)
        if (device.publicId == _deviceId)
            response.currentDevice = device;
    // An id still empty after the loop means that no recorded device matched this one. A signed-in
    // device must have a record, so the database counts as damaged.
    if (response.currentDevice.publicId.isEmpty())
        throw AccountError::damagedDatabase();
    response.messageCount = AccountCounts::messages(*database());
    for (const SyncState::Server &server : SyncState(*database(), *keyring()).servers())
        response.servers.push_back(server.origin);
    return response;
}

// Reads only the header in memory, so unlike accountData() it also answers after sign-out.
AccountInfo AccountSession::account() const {
    return AccountInfo{.address = _header.address, .name = _header.name};
}

AccountData AccountSession::accountData() const {
    requireSignedIn();
    return AccountData{.account = account(),
                       .publicKey = QString::fromLatin1(_publicKey.toHex()),
                       .deviceId = _deviceId};
}

std::vector<Summary> AccountSession::folders() const {
    return FolderTable::list(*database(), *keyring(), FolderTable::Role::User);
}

Summary AccountSession::identityFolder() const {
    const std::vector<Summary> identity =
        FolderTable::list(*database(), *keyring(), FolderTable::Role::Identity);
    if (identity.size() != 1)
        throw AccountError::damagedDatabase();
    return identity.front();
}

bool AccountSession::verify(const QString &password) const {
    // Fetched first, so a signed-out session throws before the password derivation is spent. A
    // password that unwraps nothing gives false; one that does must also yield the very key in
    // use.
    const std::shared_ptr<AccountKeyring> keys = keyring();
    const std::optional<SecureBuffer> key =
        liveGeneration().unwrap(_header.address, SecureBuffer::fromText(password));
    return key && keys->isAccountKey(*key);
}

void AccountSession::wrapUnder(const QString &password, SecureBuffer &given) {
    const std::shared_ptr<AccountKeyring> keys = keyring();
    const KeyGeneration &live = liveGeneration();
    AccountHeader changed = _header;
    SecureBuffer wrappingKey;
    // The list is replaced with a single entry, so once the header is saved the previous password
    // no longer opens it. If wrapping or saving throws, _header, the kept wrapping key and `given`
    // are all as before.
    changed.generations = {KeyGeneration::wrap(_header.address, keys->copyAccountKey(), _keyId,
                                               live.cipher, live.kdf.algorithm,
                                               SecureBuffer::fromText(password), &wrappingKey)};
    changed.save(AccountStore::headerPath(_directory));
    _header = std::move(changed);
    // Cloned before the move below, because both the caller and the session need the key.
    given = wrappingKey.clone();
    keepWrappingKey(std::move(wrappingKey));
}

void AccountSession::changePassword(const QString &newPassword) {
    requireSignedIn();
    if (newPassword.isEmpty())
        throw AccountError(QStringLiteral("The new password must not be empty."));
    SecureBuffer wrappingKey;
    wrapUnder(newPassword, wrappingKey);
    // The header opens with the new password from here on; a crash before
    // the record below leaves the other devices untold, never this one shut.
    const std::shared_ptr<AccountDatabase> db = database();
    const std::shared_ptr<AccountKeyring> keys = keyring();
    AccountDatabase::Transaction transaction(*db);
    // liveGeneration() is read after wrapUnder has replaced the header, so the verifier gets the
    // new derivation parameters, the ones that produced `wrappingKey`. Taken earlier, they would
    // not match it.
    SyncJournal(*this, *db, *keys)
        .passwordChanged(PasswordVerifier::of(_header.address, liveGeneration().kdf, wrappingKey));
    // Dropped in the transaction that records the new password, so the older offer cannot outlast
    // the change that supersedes it.
    PendingPassword::drop(*db);
    transaction.commit();
}

std::optional<PendingPassword::Offer> AccountSession::passwordOffer() const {
    return PendingPassword::load(*database(), *keyring());
}

void AccountSession::takePassword(const QString &password) {
    requireSignedIn();
    const std::optional<PendingPassword::Offer> offer = passwordOffer();
    if (!offer)
        throw AccountError(
            QStringLiteral("No password change from another device is waiting on this device."));
    // Checked before anything is written, so a mistyped password leaves both the header and the
    // waiting offer alone.
    if (!offer->verifier.matches(_header.address, password))
        throw AccountError::wrongPassword();
    // Only there to receive wrapUnder's copy: the session has kept its own, and no verifier is
    // made because the change is not announced again.
    SecureBuffer wrappingKey;
    wrapUnder(password, wrappingKey);
    // A crash before the offer goes leaves it offered again, and taking it
    // again wraps the key again: nothing is lost either way.
    const std::shared_ptr<AccountDatabase> db = database();
    AccountDatabase::Transaction transaction(*db);
    PendingPassword::drop(*db);
    transaction.commit();
}

void AccountSession::changeCipher(const QString &password, Cipher cipher,
                                  std::optional<KeyDerivation> kdf) {
    requireSignedIn();
    if (!verify(password))
        throw AccountError::wrongPassword();
    // Without a given derivation the current one is passed on, so a change of cipher alone keeps
    // it.
    CipherChange(*this).run(password, cipher, kdf.value_or(keyDerivation()));
}

void AccountSession::renewKeys(const BeforeRenewal &first) {
    requireSignedIn();
    CipherChange(*this).renew(first);
}

// Returns a clone, so the caller can work with the key without holding the mutex. There is nothing
// to return after sign-out, or when the session was built without a password.
std::optional<SecureBuffer> AccountSession::wrappingKey() const {
    std::lock_guard lock(_liveMutex);
    if (!_wrappingKey)
        return std::nullopt;
    return _wrappingKey->clone();
}

void AccountSession::keepWrappingKey(SecureBuffer key) {
    std::lock_guard lock(_liveMutex);
    _wrappingKey = std::move(key);
}

void AccountSession::compact() {
    database()->compact();
}

SyncResult AccountSession::rename(const QString &name) {
    requireSignedIn();
    AccountHeader::checkName(name);
    // Works on a copy, as wrapUnder does, so a failed save leaves the old name in memory too. The
    // header comes before the journal: a stop between them leaves the name changed here but not
    // yet recorded for other devices.
    AccountHeader changed = _header;
    changed.name = name;
    changed.save(AccountStore::headerPath(_directory));
    _header = std::move(changed);
    const std::shared_ptr<AccountDatabase> db = database();
    AccountDatabase::Transaction transaction(*db);
    // The keyring returned here is a temporary that lives until the end of this statement, long
    // enough for the journal to use it.
    SyncJournal(*this, *db, *keyring()).accountRenamed(name);
    transaction.commit();
    return SyncResult{};
}

void AccountSession::deleteAccount() {
    // If removing the header fails, the throw comes before signOut, so the session stays signed in
    // and usable.
    requireSignedIn();
    // Without its header the account is no longer listed, whatever happens
    // to the rest of the folder.
    if (!QFile::remove(AccountStore::headerPath(_directory)))
        throw AccountError(QStringLiteral("The account could not be deleted."));
    // Keys wiped, database closed and lock released before the files go.
    signOut();
    // signOut leaves _directory and _removeFolder in place, so both can still be used here. Files
    // still open could keep the folder from being removed on Windows, hence the closing first.
    const bool removed =
        _removeFolder ? _removeFolder(_directory) : QDir(_directory).removeRecursively();
    if (!removed)
        throw AccountError(QStringLiteral("The account was deleted, but some of its files could "
                                          "not be removed from %1.")
                               .arg(QDir::toNativeSeparators(_directory)));
}

} // namespace tvmcore
