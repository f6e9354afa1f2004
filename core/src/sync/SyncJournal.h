#pragma once

#include "crypto/SigningKey.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/TrustedDevice.h"

#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;
class AccountSession;
struct PasswordVerifier;
struct SyncRecord;

// Adds each local change to this device's log, in the transaction that
// makes the change, once the account has had a server: the next sync
// writes the log's new records to every server. Nothing is logged while
// changes from other devices are applied (Replaying), nor for a folder
// that must not sync (the no-sync flag).
class SyncJournal {
public:
    SyncJournal(AccountSession &session, AccountDatabase &db, const AccountKeyring &keys)
        : _session(session), _db(db), _keys(keys) {}

    // `from`: the folder it moved out of, if it moved.
    void secretPut(const QUuid &folderId, const QUuid &secretId, QByteArrayView meta,
                   QByteArrayView body, const std::optional<QUuid> &from = std::nullopt);
    void secretDeleted(const QUuid &folderId, const QUuid &secretId);
    void folderPut(const Summary &folder);
    void folderDeleted(const QUuid &folderId);
    void accountRenamed(const QString &name);
    // The account password changed here: what other devices check the new
    // one against when their person types it.
    void passwordChanged(const PasswordVerifier &verifier);
    void deviceTrusted(const TrustedDevice &device);
    void deviceRevoked(const QString &publicId, uint64_t lastSequence);
    // The account's keys renewed to `next` (id `keyId`), sealed with the
    // keys it replaces: the new account key for every device that stays
    // trusted, sealed to that device alone, and `folders`, each folder's new
    // key wrapped with it. Nothing for this device, nor a revoked one.
    // Records of this log no server holds yet, written since its last
    // renewal, must not go out under the keys replaced (a revoked device
    // may hold them): those that are not membership records are taken out
    // of the log and answered (place and bytes, sealed with this journal's
    // keys), for the caller to write again after the renewal with
    // appendAgain once the account's values are sealed with `next`. The
    // membership records among them stay before the renewal, where a
    // revoked device still reads its revocation. Inside the caller's
    // transaction.
    std::vector<std::pair<uint64_t, QByteArray>>
    keysRenewed(const QByteArray &keyId, const AccountKeyring &next,
                std::vector<std::pair<QUuid, QByteArray>> folders);
    // Writes again, in order and with the clocks they had, the records
    // keysRenewed took out (sealed with `from`), sealed with this journal's
    // keys. A secret's record of a folder these keys lack is dropped.
    void appendAgain(const std::vector<std::pair<uint64_t, QByteArray>> &records,
                     const AccountKeyring &from);
    // Keys renewed on another device adopted (`next`, which holds the ones
    // replaced among its retired sets): the records of this log not yet on
    // every server are sealed again with them, so that none goes out under
    // keys a device revoked meanwhile still holds. A renewal of this
    // device's own among them, and every record before it, stays as it is:
    // those are opened with the keys the renewal replaces. Inside the
    // caller's transaction.
    void resealQueued(const AccountKeyring &next);
    // This device's own introduction, countersigned by `introducer`: the
    // first record of a new device's log.
    void deviceIntroduced(const TrustedDevice &device, const QString &introducer,
                          const QByteArray &endorsement);

    // An account restored from an archive on a device of its own: the log
    // the archive carried was the exporting device's (`exporter`, empty when
    // unknown), so it becomes that device's again (its records count as
    // applied here up to what every server has of them) and this device's
    // log starts afresh with its own record. Nothing introduces it: no other
    // device takes what it writes until a trusted device pairs it. Inside
    // the caller's transaction.
    static void startAfresh(AccountDatabase &db, const AccountKeyring &keys, const QString &address,
                            const SigningKey &deviceKey, const TrustedDevice &device,
                            const QString &exporter);

    // Starts the log with the account as it is: every folder that syncs
    // with its secrets, the account's name and its devices. Runs once, when
    // the account gets its first server; inside the caller's transaction.
    void begin();
    // Logs a folder's secrets as they are (a folder whose sync was switched on).
    void folderContents(const QUuid &folderId);

    // While one exists on a thread, nothing that thread changes is logged.
    class Replaying {
    public:
        Replaying();
        ~Replaying();
        Replaying(const Replaying &) = delete;
        Replaying &operator=(const Replaying &) = delete;
    };

    // While one exists on a thread, the changes that thread logs carry
    // `clock` in place of a fresh one: a change made earlier where nothing
    // logged it (an archive-made copy of the account) and logged only now
    // keeps its place among the changes other devices made meanwhile, so
    // that a later one still wins over it.
    class WrittenAt {
    public:
        explicit WrittenAt(uint64_t clock);
        ~WrittenAt();
        WrittenAt(const WrittenAt &) = delete;
        WrittenAt &operator=(const WrittenAt &) = delete;

    private:
        uint64_t _outer;
    };

private:
    bool active() const;
    bool syncs(const QUuid &folderId) const;
    void write(SyncRecord &record, const QString &entity, bool deleted);
    // See keysRenewed.
    std::vector<std::pair<uint64_t, QByteArray>> takeOutWaiting();

    AccountSession &_session;
    AccountDatabase &_db;
    const AccountKeyring &_keys;
    // This device's signing key, opened by the first record written: an
    // import or the start of the log writes thousands of records, and each
    // opening takes locked memory of its own.
    std::optional<SigningKey> _deviceKey;
};

} // namespace tvmcore
