#include "account/AccountKeyring.h"

#include "account/AccountError.h"
#include "account/SealedFields.h"
#include "crypto/Aead.h"

namespace tvmcore {
namespace {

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

void AccountKeyring::wipe() {
    std::lock_guard guard(_mutex);
    _accountKey.wipe();
    _folders.clear(); // each key wipes itself
}

QByteArray AccountKeyring::wrapFolderKey(const QUuid &folderId,
                                         const SecureBuffer &folderKey) const {
    std::lock_guard guard(_mutex);
    if (_accountKey.isEmpty())
        throw AccountError::notSignedIn();
    return Aead::seal(_accountCipher, _accountKey, folderKey.view(),
                      SealedFields::binding(kWrappedFolderKey, idText(folderId)));
}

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

QByteArray AccountKeyring::wrapFolderKeyFor(const AccountKeyring &other,
                                            const QUuid &folderId) const {
    std::lock_guard guard(_mutex);
    const auto found = _folders.find(folderId);
    if (found == _folders.end() || _accountKey.isEmpty())
        throw AccountError::notSignedIn();
    return other.wrapFolderKey(folderId, found->second.key);
}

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
                          field.table == SealedFields::kSavedFolderPassword.table;
    std::optional<SecureBuffer> plaintext =
        Aead::open(cipher, *key, sealed, SealedFields::binding(field, firstId, secondId),
                   holdsKey ? SecureBuffer::Memory::Guarded : SecureBuffer::Memory::Ordinary);
    if (!plaintext)
        throw damagedValue();
    return std::move(*plaintext);
}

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

SecureBuffer AccountKeyring::copyAccountKey() const {
    std::lock_guard guard(_mutex);
    if (_accountKey.isEmpty())
        throw AccountError::notSignedIn();
    return _accountKey.clone();
}

bool AccountKeyring::isAccountKey(const SecureBuffer &candidate) const {
    std::lock_guard guard(_mutex);
    return !_accountKey.isEmpty() && _accountKey.equals(candidate);
}

} // namespace tvmcore
