/*
 * Holds the account key and the folder keys in memory and does the sealing and opening with them,
 * so other code rarely needs a raw key. Folder keys arrive wrapped with the account key, or plain
 * from another keyring or an import, and keyFor() then picks the key a field's scope asks for. One
 * mutex guards all of it: a shared lock lets several threads seal and open at once, while wipe()
 * and changes to the folders wait for them. An empty account key is the mark of a wiped keyring,
 * and what needs that key checks for it under the lock.
 */
#include "account/AccountKeyring.h"

#include "account/AccountError.h"
#include "account/SealedFields.h"
#include "crypto/Aead.h"
#include "ffi/codec/ValueCodec.h"

#include <sodium.h>

namespace tvmcore {
namespace {

// Wrapping and unwrapping both build their binding from this description and the folder's id, so a
// change to either leaves the wrapped keys already stored unopenable.
constexpr SealedField kWrappedFolderKey{"folders", "wrapped_key", KeyScope::Account, "id", {}};

AccountError damagedValue() {
    return AccountError(QStringLiteral("A stored value of the account is damaged."));
}

} // namespace

AccountKeyring::AccountKeyring(SecureBuffer accountKey, Cipher accountCipher)
    : _accountKey(std::move(accountKey)), _accountCipher(accountCipher) {}

bool AccountKeyring::isWiped() const {
    std::lock_guard guard(_mutex);
    return _accountKey.isEmpty();
}

// Waits for running seals and opens, since they hold the lock while they use a key. Retired
// keyrings are wiped too, including for others who still share them.
void AccountKeyring::wipe() {
    std::vector<std::shared_ptr<AccountKeyring>> retired;
    {
        std::lock_guard guard(_mutex);
        _accountKey.wipe();
        _folders.clear(); // each key wipes itself
        // Moved out so that they are wiped after this lock is released, and no keyring's lock is
        // taken while this one is held. The clear() matters because a moved-from vector has no
        // promised content.
        retired = std::move(_retired);
        _retired.clear();
    }
    for (const std::shared_ptr<AccountKeyring> &keys : retired)
        keys->wipe();
}

void AccountKeyring::setRetired(std::vector<std::shared_ptr<AccountKeyring>> retired) {
    std::lock_guard guard(_mutex);
    _retired = std::move(retired);
}

// Copies the pointers, not the keyrings: a later wipe() still reaches what the caller holds.
std::vector<std::shared_ptr<AccountKeyring>> AccountKeyring::retired() const {
    std::shared_lock guard(_mutex);
    return _retired;
}

// Opens `wrapped` with the account key of `from` and wraps the result with this one's. Gives
// nullopt when `from` is wiped or the value does not open, but throws when this keyring is the
// wiped one.
std::optional<QByteArray> AccountKeyring::rewrapFolderKey(const AccountKeyring &from,
                                                          const QUuid &folderId,
                                                          const QByteArray &wrapped) const {
    // Declared outside the block so that the lock on `from` ends before wrapFolderKey() takes this
    // keyring's; the two are never held together.
    std::optional<SecureBuffer> key;
    {
        std::shared_lock guard(from._mutex);
        if (from._accountKey.isEmpty())
            return std::nullopt;
        key = Aead::open(from._accountCipher, from._accountKey, wrapped,
                         SealedFields::binding(kWrappedFolderKey, idText(folderId)));
    }
    if (!key || key->size() != Aead::kKeyBytes)
        return std::nullopt;
    return wrapFolderKey(folderId, *key);
}

std::optional<QByteArray> AccountKeyring::wrappedFolderKey(const QUuid &folderId) const {
    std::shared_lock guard(_mutex);
    const auto found = _folders.find(folderId);
    if (found == _folders.end() || _accountKey.isEmpty())
        return std::nullopt;
    return Aead::seal(_accountCipher, _accountKey, found->second.key.view(),
                      SealedFields::binding(kWrappedFolderKey, idText(folderId)));
}

// `other` must be a different keyring: its exclusive lock is taken while this one's shared lock is
// held, and the mutex is not recursive. The clone gives each keyring a key of its own, so wiping
// one leaves the other's intact.
bool AccountKeyring::shareFolderKey(AccountKeyring &other, const QUuid &folderId) const {
    std::shared_lock guard(_mutex);
    const auto found = _folders.find(folderId);
    if (found == _folders.end())
        return false;
    other.addFolderKey(folderId, found->second.cipher, found->second.key.clone());
    return true;
}

// Layout: cipher byte, key length, key; then the folder count and for each folder its id, cipher
// byte, key length and key. importKeys() reads exactly this order. Retired keyrings are not
// included. The result holds the keys in plain.
SecureBuffer AccountKeyring::exportKeys() const {
    std::shared_lock guard(_mutex);
    if (_accountKey.isEmpty())
        throw AccountError::notSignedIn();
    WireWriter w;
    w.writeU8(uint8_t(tvm::enumIndex(_accountCipher)));
    w.writeCount(qsizetype(_accountKey.size()));
    w.writeRaw(_accountKey.data(), qsizetype(_accountKey.size()));
    w.writeCount(qsizetype(_folders.size()));
    for (const auto &[id, folder] : _folders) {
        w.writeUuid(id);
        w.writeU8(uint8_t(tvm::enumIndex(folder.cipher)));
        w.writeCount(qsizetype(folder.key.size()));
        w.writeRaw(folder.key.data(), qsizetype(folder.key.size()));
    }
    SecureBuffer bytes = SecureBuffer::copyOf(w.data(), size_t(w.position()));
    // The writer's buffer held the same plain keys, so its whole capacity is zeroed and not just
    // the part written.
    sodium_memzero(w.data(), size_t(w.capacity()));
    return bytes;
}

// Returns a complete keyring or nullptr: a wrong key size, an unknown cipher, data that ends early
// and bytes left over all end the same way.
std::shared_ptr<AccountKeyring> AccountKeyring::importKeys(const SecureBuffer &bytes) {
    auto key = [](WireReader &r) {
        QByteArray raw = r.readBytes();
        SecureBuffer value = SecureBuffer::copyOf(raw);
        if (!raw.isEmpty())
            sodium_memzero(raw.data(), size_t(raw.size()));
        if (value.size() != Aead::kKeyBytes)
            throw WireError(WireError::Kind::Truncated, "key size");
        return value;
    };
    auto cipher = [](WireReader &r) {
        const std::optional<Cipher> value = tvm::enumFromIndex<Cipher>(r.readU8());
        if (!value)
            throw WireError(WireError::Kind::EnumRange, "cipher");
        return *value;
    };
    try {
        WireReader r(bytes.data(), qsizetype(bytes.size()));
        // Read in a statement of its own: the evaluation order of function arguments is not fixed,
        // and the cipher byte comes before the key.
        const Cipher accountCipher = cipher(r);
        auto keys = std::make_shared<AccountKeyring>(key(r), accountCipher);
        // The least one folder entry can take: a 16-byte id, the cipher byte and a 4-byte key
        // length.
        const int32_t count = r.readCount(16 + 1 + 4);
        for (int32_t i = 0; i < count; ++i) {
            const QUuid id = r.readUuid();
            const Cipher folderCipher = cipher(r);
            keys->addFolderKey(id, folderCipher, key(r));
        }
        if (!r.atEnd())
            return nullptr;
        return keys;
    } catch (const WireError &) {
        return nullptr;
    }
}

QByteArray AccountKeyring::wrapFolderKey(const QUuid &folderId,
                                         const SecureBuffer &folderKey) const {
    std::lock_guard guard(_mutex);
    if (_accountKey.isEmpty())
        throw AccountError::notSignedIn();
    return Aead::seal(_accountCipher, _accountKey, folderKey.view(),
                      SealedFields::binding(kWrappedFolderKey, idText(folderId)));
}

// False means the value did not open or is no key of the right size; a key already held for the
// folder then stays. On success it is replaced.
bool AccountKeyring::addWrappedFolderKey(const QUuid &folderId, Cipher cipher,
                                         const QByteArray &wrapped) {
    std::lock_guard guard(_mutex);
    if (_accountKey.isEmpty())
        throw AccountError::notSignedIn();
    std::optional<SecureBuffer> key =
        Aead::open(_accountCipher, _accountKey, wrapped,
                   SealedFields::binding(kWrappedFolderKey, idText(folderId)));
    if (!key || key->size() != Aead::kKeyBytes)
        return false;
    _folders.insert_or_assign(folderId, FolderKey{cipher, std::move(*key)});
    return true;
}

// Here an unknown folder throws, where wrappedFolderKey() answers nullopt. `other` must not be
// this keyring, as wrapFolderKey() locks it while this lock is held.
QByteArray AccountKeyring::wrapFolderKeyFor(const AccountKeyring &other,
                                            const QUuid &folderId) const {
    std::lock_guard guard(_mutex);
    const auto found = _folders.find(folderId);
    if (found == _folders.end() || _accountKey.isEmpty())
        throw AccountError::notSignedIn();
    return other.wrapFolderKey(folderId, found->second.key);
}

// Takes the key over without checking its size; importKeys() has done so before it calls this.
void AccountKeyring::addFolderKey(const QUuid &folderId, Cipher cipher, SecureBuffer folderKey) {
    std::lock_guard guard(_mutex);
    _folders.insert_or_assign(folderId, FolderKey{cipher, std::move(folderKey)});
}

void AccountKeyring::removeFolder(const QUuid &folderId) {
    std::lock_guard guard(_mutex);
    _folders.erase(folderId);
}

size_t AccountKeyring::folderCount() const {
    std::lock_guard lock(_mutex);
    return _folders.size();
}

bool AccountKeyring::hasFolder(const QUuid &folderId) const {
    std::lock_guard guard(_mutex);
    return _folders.contains(folderId);
}

std::optional<Cipher> AccountKeyring::folderCipher(const QUuid &folderId) const {
    std::lock_guard guard(_mutex);
    const auto found = _folders.find(folderId);
    if (found == _folders.end())
        return std::nullopt;
    return found->second.cipher;
}

// Takes no lock: the caller must hold _mutex and keep it for as long as it uses the returned
// pointer, which leads into this keyring's own keys. For a field of folder scope `firstId` has to
// be the folder's id; for account scope it does not affect the choice.
std::pair<Cipher, const SecureBuffer *> AccountKeyring::keyFor(const SealedField &field,
                                                               const QString &firstId) const {
    if (_accountKey.isEmpty())
        throw AccountError::notSignedIn();
    if (field.scope == KeyScope::Account)
        return {_accountCipher, &_accountKey};
    const auto found = _folders.find(QUuid(firstId));
    if (found == _folders.end())
        throw AccountError(QStringLiteral("The folder is not part of the account."));
    return {found->second.cipher, &found->second.key};
}

// The field and both ids go into the binding, so open() must be given the same three.
QByteArray AccountKeyring::seal(const SealedField &field, const QString &firstId,
                                const QString &secondId, QByteArrayView plaintext) const {
    std::shared_lock guard(_mutex);
    const auto [cipher, key] = keyFor(field, firstId);
    return Aead::seal(cipher, *key, plaintext, SealedFields::binding(field, firstId, secondId));
}

SecureBuffer AccountKeyring::open(const SealedField &field, const QString &firstId,
                                  const QString &secondId, QByteArrayView sealed) const {
    std::shared_lock guard(_mutex);
    const auto [cipher, key] = keyFor(field, firstId);
    // Keys and saved passwords stay guarded; records are many and brief.
    const bool holdsKey = field.table == SealedFields::kIdentityKey.table ||
                          field.table == SealedFields::kSavedFolderPassword.table ||
                          field.table == SealedFields::kRetiredKeys.table;
    std::optional<SecureBuffer> plaintext =
        Aead::open(cipher, *key, sealed, SealedFields::binding(field, firstId, secondId),
                   holdsKey ? SecureBuffer::Memory::Guarded : SecureBuffer::Memory::Ordinary);
    if (!plaintext)
        throw damagedValue();
    return std::move(*plaintext);
}

// Like open(), but the plaintext goes into the caller's buffer, which can serve many values in a
// row. Use the returned size to know how long this one is.
size_t AccountKeyring::openInto(const SealedField &field, const QString &firstId,
                                const QString &secondId, QByteArrayView sealed,
                                SecureBuffer &scratch) const {
    std::shared_lock guard(_mutex);
    const auto [cipher, key] = keyFor(field, firstId);
    const std::optional<size_t> size = Aead::openInto(
        cipher, *key, sealed, SealedFields::binding(field, firstId, secondId), scratch);
    if (!size)
        throw damagedValue();
    return *size;
}

// The copy is the caller's own; a later wipe() does not reach it.
SecureBuffer AccountKeyring::copyAccountKey() const {
    std::lock_guard guard(_mutex);
    if (_accountKey.isEmpty())
        throw AccountError::notSignedIn();
    return _accountKey.clone();
}

bool AccountKeyring::isAccountKey(const SecureBuffer &candidate) const {
    std::lock_guard guard(_mutex);
    // Without the first test, an empty candidate could match the empty key of a wiped keyring.
    return !_accountKey.isEmpty() && _accountKey.equals(candidate);
}

} // namespace tvmcore
