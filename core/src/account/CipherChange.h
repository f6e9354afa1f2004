#pragma once

#include "crypto/SecureBuffer.h"
#include "ffi/api/types/Cipher.h"
#include "ffi/api/types/KeyDerivation.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;
class AccountSession;
class KeyGeneration;

// Moves a signed-in account to new keys throughout: a new cipher (and key
// derivation), keys renewed after a revocation, or keys another device
// renewed. The steps are ordered so that a crash between any two leaves an
// account that opens, in its old state or its new one:
//   1. the header gains the new key generation beside the live one;
//   2. one transaction seals every value again under new folder keys and a
//      new account key, keeps the old keys as retired (records written with
//      them still open), and records the new key's id;
//   3. the header drops the old generation.
// Sign-in picks the generation whose id the database records. Where this
// device made the keys, its log hands them to every other trusted device
// (SyncJournal::keysRenewed), so the account keeps syncing.
class CipherChange {
public:
    explicit CipherChange(AccountSession &session) : _session(session) {}

    // `password` has been verified by the caller.
    void run(const QString &password, Cipher cipher, KeyDerivation kdf);
    // Runs in the transaction that commits new keys, given a set of keys.
    using InTransaction = std::function<void(AccountDatabase &, const AccountKeyring &)>;

    // New keys under the same cipher and password, which the signed-in
    // session's wrapping key stands for. Throws AccountError when the
    // session has none (signed in by a pairing, not by its password).
    // `first` runs before anything else in the transaction, given the keys
    // being replaced: what it writes to the log is sealed with them, ahead
    // of the renewal.
    void renew(const InTransaction &first = {});

    // Keys renewed on another device: the new account key and cipher, its
    // id, and folder keys wrapped with it. A folder not among them keeps its
    // key. `inTransaction` runs in the transaction that commits them, given
    // the new keys (the replaced ones among their retired sets).
    struct Renewed {
        SecureBuffer accountKey;
        Cipher cipher = Cipher::xChaCha20Poly1305;
        QByteArray keyId;
        std::vector<std::tuple<QUuid, Cipher, QByteArray>> folders;
    };
    void adopt(const Renewed &renewed, const InTransaction &inTransaction);

private:
    enum class Origin { Here, Elsewhere };
    void change(const KeyGeneration &generation, std::shared_ptr<AccountKeyring> newKeys,
                std::optional<KeyDerivation> kdf, Origin origin, const InTransaction &inTransaction,
                const InTransaction &first = {});

    AccountSession &_session;
};

} // namespace tvmcore
