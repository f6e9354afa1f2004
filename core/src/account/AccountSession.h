#pragma once

#include "account/AccountHeader.h"
#include "account/PendingPassword.h"
#include "crypto/SecureBuffer.h"
#include "ffi/api/types/AccountData.h"
#include "ffi/api/types/SignInResponse.h"
#include "ffi/api/types/SyncResult.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tvmcore {

// The account database's meta entry that holds the id of the key sealing it.
inline const QString kKeyIdMeta = QStringLiteral("key_id");

class AccountDatabase;
class AccountKeyring;
class AccountLock;
class AccountStore;

// A signed-in account: its header, its open database, its keys and its
// sign-in lock. Signing out (or destroying the session) wipes the keys,
// closes the database and releases the lock. Calls run one at a time (the
// account's strand); only the keyring and the database, both safe for it,
// may be used beside them, by streams on threads of their own: those two
// are taken under a lock of their own, so sign-out may end them while a
// stream reads. Failures throw AccountError or CryptoError with a sentence
// to show.
class AccountSession {
public:
    // Null when the account is already signed in on this device (another
    // window or another handle). A wrong password, an unknown address or a
    // damaged account throw, and change nothing.
    // `deviceInfo` describes this device to an account imported from a
    // backup, which gets a device key of its own at its first sign-in.
    static std::unique_ptr<AccountSession> signIn(const AccountStore &store, const QString &address,
                                                  const QString &password,
                                                  const QString &deviceInfo = {});

    // What sign-in (and sign-up) answer. Servers are none until the account
    // syncs with any.
    SignInResponse response() const;

    bool isSignedIn() const;
    void signOut();

    AccountInfo account() const;
    AccountData accountData() const;
    // The folders a person sees, in the order they were made.
    std::vector<Summary> folders() const;
    // The folder of the account's own keys: its cipher and key derivation
    // are the account's.
    Summary identityFolder() const;

    // Whether `password` is the account password; constant-time.
    bool verify(const QString &password) const;
    // Re-wraps the account key under the new password with a new salt, and
    // tells the account's other devices (SyncJournal::passwordChanged); an
    // offer from another device waiting here is superseded.
    void changePassword(const QString &newPassword);
    // The password change from another device this device has not taken yet.
    std::optional<PendingPassword::Offer> passwordOffer() const;
    // Takes the waiting offer: `password` must be the one chosen there
    // (checked against its verifier, else wrongPassword() and nothing
    // changes); the account key is then wrapped under it as a change made
    // here would be, without telling the other devices again.
    void takePassword(const QString &password);
    // New keys for the account and every folder, every stored value sealed
    // again with `cipher`; the key derivation changes too when given.
    void changeCipher(const QString &password, Cipher cipher, std::optional<KeyDerivation> kdf);
    // New keys for the account and every folder under the same cipher and
    // password, handed to every device that stays trusted: what a device
    // revoked before holds opens nothing written afterwards. `first` runs
    // first in the transaction that commits the new keys, given the keys
    // they replace (revocations that go with the renewal, so that the new
    // keys reach no device revoked and both happen or neither does).
    using BeforeRenewal = std::function<void(AccountDatabase &, const AccountKeyring &)>;
    void renewKeys(const BeforeRenewal &first = {});
    void compact();
    // No servers to tell yet, so the sync result is empty.
    SyncResult rename(const QString &name);
    // Removes the account from this device; the session is signed out after.
    // Once the header is gone the account is no longer listed; files that
    // could not be removed after that are reported by a throw.
    void deleteAccount();

    // For the parts of the core that store into the account.
    const QString &directory() const { return _directory; }
    std::shared_ptr<AccountDatabase> database() const;
    std::shared_ptr<AccountKeyring> keyring() const;
    // The id of the account key in use.
    QByteArray keyId() const { return _keyId; }
    // The key derivation of the live key, which new folders report.
    KeyDerivation keyDerivation() const;

    // Whether sign-in found the key wrapped below today's key-derivation
    // costs, and whether wrapping it again worked.
    enum class KeyFloor { Met, Rewrapped, RewrapFailed };
    KeyFloor keyFloor() const { return _keyFloor; }

    // A test seam: called after each durable step of a cipher change; a
    // throw from it leaves the files as a crash at that point would.
    enum class CipherChangeStep { HeaderPrepared, DatabaseCommitted, HeaderFinished };
    void setCipherChangeCheckpoint(std::function<void(CipherChangeStep)> checkpoint) {
        _checkpoint = std::move(checkpoint);
    }

    // A test seam: removes the account's folder on deletion; false when
    // something stayed.
    void setFolderRemoval(std::function<bool(const QString &directory)> remove) {
        _removeFolder = std::move(remove);
    }

    // The pieces of a freshly opened account; sign-in and sign-up build them.
    struct Parts {
        QString directory{};
        AccountHeader header{};
        QByteArray keyId{};
        std::shared_ptr<AccountDatabase> db{};
        std::shared_ptr<AccountKeyring> keys{};
        std::unique_ptr<AccountLock> lock{};
        // What the password gave, kept to wrap keys renewed while signed
        // in; none for an account signed in by a pairing.
        std::optional<SecureBuffer> wrappingKey{};
    };
    explicit AccountSession(Parts parts);
    ~AccountSession();
    AccountSession(const AccountSession &) = delete;
    AccountSession &operator=(const AccountSession &) = delete;

private:
    friend class CipherChange;

    void requireSignedIn() const;
    const KeyGeneration &liveGeneration() const;
    void loadIdentity();
    // The keyring in use from now on; the previous one is wiped.
    void replaceKeys(std::shared_ptr<AccountKeyring> keys);
    void rewrapBelowFloor(const QString &password);
    // Wraps the account key under `password` with fresh parameters and
    // saves the header whole; the key the password gave goes to `given`.
    void wrapUnder(const QString &password, SecureBuffer &given);
    std::optional<SecureBuffer> wrappingKey() const;
    void keepWrappingKey(SecureBuffer key);

    QString _directory;
    AccountHeader _header;
    QByteArray _keyId;
    mutable std::mutex _liveMutex; // guards _db, _keys and _lock
    std::shared_ptr<AccountDatabase> _db;
    std::shared_ptr<AccountKeyring> _keys;
    std::unique_ptr<AccountLock> _lock;
    std::optional<SecureBuffer> _wrappingKey; // guarded by _liveMutex
    QUuid _identityFolder;
    QByteArray _publicKey;
    QString _deviceId;
    std::function<void(CipherChangeStep)> _checkpoint;
    KeyFloor _keyFloor = KeyFloor::Met;
    std::function<bool(const QString &)> _removeFolder;
};

} // namespace tvmcore
