#pragma once

#include "ffi/api/types/Origin.h"
#include "ffi/api/types/TrustedDevice.h"
#include "sync/SyncStamp.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// What the sync keeps in the account database: the servers, this device's
// log, how far other devices' logs are applied, the last writer of every
// entity and the revoked devices. Writes run inside the caller's
// transaction. Failures throw AccountError.
class SyncState {
public:
    SyncState(AccountDatabase &db, const AccountKeyring &keys) : _db(db), _keys(keys) {}

    // Local changes are logged once the account has had a server.
    bool isLogging() const;
    void startLogging();

    // The hybrid logical clock: milliseconds since the epoch in the high 48
    // bits, a counter in the low 16; always above every clock seen.
    uint64_t tick();
    // Clocks past SyncRecord::latestClock() are not taken.
    void observe(uint64_t clock);

    // This device's log.
    uint64_t append(const QByteArray &record);
    uint64_t lastSequence() const;
    std::vector<std::pair<uint64_t, QByteArray>> logAfter(uint64_t sequence) const;

    // Other devices' logs.
    uint64_t applied(const QString &deviceId) const;
    void setApplied(const QString &deviceId, uint64_t sequence);
    std::map<QString, uint64_t> cursors() const;
    // When this device last applied a record of `deviceId`'s log, by its
    // own clock (not a time the writer claims); nothing when none yet.
    std::optional<QDateTime> lastSeen(const QString &deviceId) const;
    void seenNow(const QString &deviceId);
    void know(const QString &deviceId, uint64_t sequence, const QString &scope);
    // Per scope, the records known here: device id -> highest sequence.
    std::map<QString, std::map<QString, uint64_t>> knownByScope() const;

    struct Version {
        uint64_t clock = 0;
        QString deviceId;
        bool deleted = false;
        // A secret's: the version its writer had when it wrote this one,
        // where known (see SyncRecord::seen).
        std::optional<SyncStamp> seen{};

        SyncStamp stamp() const { return SyncStamp{.clock = clock, .deviceId = deviceId}; }
    };
    std::optional<Version> version(const QString &entity) const;
    void setVersion(const QString &entity, const Version &version);
    static QString secretEntity(const QUuid &secretId);
    static QString folderEntity(const QUuid &folderId);
    static QString accountNameEntity();
    static QString accountPasswordEntity();

    std::optional<uint64_t> revokedAfter(const QString &publicId) const;
    // Every revoked device: public id -> the last sequence of its log accepted.
    std::map<QString, uint64_t> revoked() const;
    // Revokes a device: it is no longer trusted, and its signing key is
    // kept (public, beside the revocation) so that its records up to
    // `lastSequence` still verify here.
    void revoke(const QString &publicId, uint64_t lastSequence);
    // This device learning of its own revocation: it keeps its own record
    // (it still opens its account here) and syncs no more.
    void markRevoked(const QString &publicId, uint64_t lastSequence);
    // Whether this device counts itself revoked, noted in the clear (the
    // note names no device): a pairing may then bring the account here
    // again, as a new device, in place of this folder, before any password
    // opens it (BackupImport::makeWay).
    static constexpr auto kRevokedHereMeta = "device_revoked";
    void noteRevokedHere(bool revoked);
    // How far this device's own log went when it learnt of its own
    // revocation: what it wrote up to there still goes out like any record
    // (every device's settlement decides what of it counts), nothing it
    // writes later does. Noted once; cleared should it belong again.
    std::optional<uint64_t> writtenBeforeRevoked() const;
    void noteWrittenBeforeRevoked(bool revoked);
    std::optional<QByteArray> revokedKey(const QString &publicId) const;
    // A revocation some device's log holds and this device counted.
    struct Revocation {
        QString writer;
        uint64_t sequence = 0;
        QString target;
        uint64_t last = 0;
    };
    void keepRevocation(const Revocation &revocation);
    std::vector<Revocation> revocations() const;
    // Takes back a revocation that no longer counts: the device is trusted
    // again (its record as it was when revoked) and its log is read again
    // from its old end, or `last` is its new end.
    void unrevoke(const QString &publicId, std::optional<uint64_t> last);
    // A revoked device's record as it was when revoked, where kept.
    std::optional<TrustedDevice> revokedRecord(const QString &publicId) const;
    // Keeps a revoked device's record (and with it its key), as revoking a
    // device trusted here does: for one whose introduction was read only
    // after its revocation, so that its records up to its cut verify here.
    void keepRevokedRecord(const TrustedDevice &device);
    // The devices whose revocation of this one counts, as the membership
    // settlement named them when this device last found itself revoked
    // (kept with their records, which a revoked device takes no more of);
    // replaced at every such settlement, none once it belongs again.
    void keepRevokers(const std::vector<TrustedDevice> &revokers);
    std::vector<TrustedDevice> revokers() const;
    // Who revoked whom, as the last settlement here decided: each revoked
    // device -> the writers of its revocations that count (the device
    // itself when two records at one place of its log cut it). Replaced
    // whole at every settlement.
    std::map<QString, std::set<QString>> revokedBy() const;
    void keepRevokedBy(const std::map<QString, std::set<QString>> &revokedBy);
    void keepRevokedKey(const QString &publicId, const QByteArray &publicKey);

    // The last record taken from a device's log: its place and what it says
    // (SyncRecord::identity), kept sealed. A record met later at that place
    // is the same one only when it says the same.
    struct Taken {
        uint64_t sequence = 0;
        QByteArray identity;
    };
    // This device's own log keeps its last record written here, so that the
    // next one names it.
    std::optional<Taken> taken(const QString &deviceId) const;
    void setTaken(const QString &deviceId, uint64_t sequence, const QByteArray &identity);
    void forgetTaken(const QString &deviceId);
    // Every log's head here: the place and hash (SyncRecord::hashOf) of the
    // last record taken from it, this device's own log included.
    std::map<QString, std::pair<uint64_t, QByteArray>> heads(const QString &address) const;
    // The bytes of the last record taken from a log, as its server held
    // them: one half of a proof should another record turn up that does
    // not fit after it or in its place.
    std::optional<std::pair<uint64_t, QByteArray>> headRecord(const QString &deviceId) const;
    void setHeadRecord(const QString &deviceId, uint64_t sequence, const QByteArray &bytes);
    // Heads a pairing hand-over gave: the hash the record at that place of
    // that log had on the offering device. A record read there must be it.
    std::map<QString, std::pair<uint64_t, QByteArray>> anchors() const;
    void setAnchor(const QString &deviceId, uint64_t sequence, const QByteArray &hash);

    // Proofs of logs with two chains (ForkProof) checked here, by file
    // name, and those that held, kept to be published on every server.
    std::set<QString> checkedProofs() const;
    void markProofChecked(const QString &name);
    void keepProof(const QString &name, const QByteArray &bytes);
    std::map<QString, QByteArray> proofs() const;
    bool proofSent(int64_t serverId, const QString &name) const;
    void markProofSent(int64_t serverId, const QString &name);
    // Devices with two different signed records at one place of their log
    // (their key is used on two computers): the first such place met.
    std::map<QString, uint64_t> doubled() const;
    void markDoubled(const QString &deviceId, uint64_t place);

    // How another device joined: the device that introduced it and, once
    // read, the place of the introducer's own record of it in its log.
    struct Introduction {
        QString introducer;
        std::optional<uint64_t> place;
    };
    std::optional<Introduction> introduction(const QString &publicId) const;
    // Every introduction known here by device, those of devices known only
    // by their introducer's record of them (their own log not read yet)
    // included.
    std::map<QString, Introduction> introductions() const;
    void setIntroducer(const QString &publicId, const QString &introducer);
    // The first record of `introducer`'s log that trusts the device.
    void placeIntroduction(const QString &publicId, const QString &introducer, uint64_t place);

    // Who holds a key set: the device that made it and every device given
    // a share (unknown for the account's first keys, held by every device
    // ever trusted).
    std::optional<std::set<QString>> keyHolders(const QByteArray &keyId) const;
    void keepKeyHolders(const QByteArray &keyId, const std::set<QString> &holders);
    // The device that renewed a key set and the place of its renewal in
    // that device's log (0 while not logged), where known.
    struct Renewer {
        QString writer;
        uint64_t sequence = 0;
    };
    std::optional<Renewer> renewer(const QByteArray &keyId) const;
    void keepRenewer(const QByteArray &keyId, const Renewer &renewer);
    // Keys this device must renew before it pushes anything: noted in the
    // transaction that adopts keys a revoked device holds, cleared by the
    // transaction that renews them, so closing the application between
    // the two loses nothing.
    bool renewalOwed() const;
    void setRenewalOwed(bool owed);

    // A server of the account. It is known by `origin`, whose address
    // carries no login: that is what the application is given, keys its
    // state by and shows. `reach` is the address the transport is given,
    // with the login the server asks for; it is kept in the sealed record
    // only, never in the clear.
    struct Server {
        int64_t id = 0;
        Origin origin;
        QString reach;
        uint64_t pushed = 0;
    };
    std::vector<Server> servers() const;
    // The server `url` names, whatever login it carries.
    std::optional<Server> server(const QString &url) const;
    // The address to reach `url` at: for one of the account's servers named
    // without a login, the one kept for it; otherwise `url` as given.
    QString reach(const QString &url) const;
    // Keeps the server under the address given, its login sealed with it.
    void addServer(const Origin &origin);
    void renameServer(const Server &server, const QString &name);
    void removeServer(int64_t id);
    void setPushed(int64_t id, uint64_t sequence);

private:
    void storeClock(uint64_t clock);

    AccountDatabase &_db;
    const AccountKeyring &_keys;
};

} // namespace tvmcore
