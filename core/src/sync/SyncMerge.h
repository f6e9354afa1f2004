#pragma once

#include "account/AccountSession.h"
#include "account/CipherChange.h"
#include "ffi/api/types/SyncResult.h"
#include "ffi/api/types/TrustedDevice.h"
#include "sync/MembershipHistory.h"
#include "sync/RecordApplier.h"
#include "sync/RemoteFetch.h"
#include "sync/RenewalWatch.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// What the records taken in one sync say (SyncRecord::identity) and their
// bytes, by log and place: a record met at one of these places on another
// server is weighed against it, and the two make a proof when they differ.
struct TakenRecord {
    QByteArray identity;
    QByteArray bytes;
};
using TakenNow = std::map<std::pair<QString, uint64_t>, TakenRecord>;

// The records of one server, applied: account-wide ones first, so that the
// folders (and their keys) exist before the secrets in them. Its stages
// live apart: applying (SyncApply.cpp), settling membership
// (SyncSettle.cpp), taking renewed keys (SyncRenew.cpp) and checking each
// log's chain (SyncChain.cpp).
class SyncMerge {
public:
    // `carried`: what merges of the same records before this one changed;
    // `takenNow`: what they took.
    SyncMerge(AccountSession &session, const QString &address, TakenNow &takenNow,
              MergeOutcome carried = {});

    // One transaction for all records, each record a savepoint in it, so a
    // merge of many records writes the database once.
    void run(const std::vector<RemoteFetch::Record> &records);

    MergeOutcome outcome() const {
        return MergeOutcome{.changes = _changes, .tracked = _tracked, .conflicts = _conflicts};
    }
    const QString &error() const { return _error; }
    // Whether this merge met a log with two chains: the settlement must
    // weigh it before anything more is written.
    bool forkFound() const { return _forked; }

    // Keys renewed by another device, for this one: the merge stopped at
    // them, and the records after them wait until they are adopted.
    struct Renewal {
        QString deviceId;
        uint64_t sequence = 0;
        CipherChange::Renewed keys;
        // The keys went to a device revoked here, or leave a folder of
        // this device's with its old key: once adopted, this device renews
        // them again itself (the ones adopted kept as retired).
        bool renewAgain = false;
        // The keys they were renewed from, and whether they replace this
        // device's: renewed at the same time as its own and not chosen,
        // they are only kept as retired.
        QByteArray renewedFrom;
        bool replaces = true;
        // Its writer and every device given a share.
        std::set<QString> holders;
    };
    std::optional<Renewal> &renewal() { return _renewal; }

    // Takes renewed keys, and the record that hands them over with them.
    static void adopt(AccountSession &session, const Renewal &renewal);

private:
    using Log = std::vector<const RemoteFetch::Record *>;
    using ByPlace = std::map<std::pair<QString, uint64_t>, const RemoteFetch::Record *>;

    // Apply.
    void applyAll(const std::vector<RemoteFetch::Record> &records);
    void take(const RemoteFetch::Record &record,
              std::vector<const RemoteFetch::Record *> &folderScoped);
    const std::optional<uint64_t> &revokedAfter(const QString &deviceId);
    bool waits(const RemoteFetch::Record &record, const SyncRecord &opened);
    bool waiting(const RemoteFetch::Record &record) const;
    bool admit(const RemoteFetch::Record &record);
    SyncRecord open(const RemoteFetch::Record &record);
    void applyOpened(const RemoteFetch::Record &record, const SyncRecord &opened);
    void fail(const RemoteFetch::Record &, const QString &message);
    SyncRecord::Place placeOf(const RemoteFetch::Record &record) const {
        return SyncRecord::Place{
            .address = _address, .deviceId = record.deviceId, .sequence = record.sequence};
    }

    // Settle.
    void settleMembership(const std::map<QString, Log> &logs);
    void revokeSelf(const std::vector<TrustedDevice> &revokers, uint64_t last);
    TrustedDevice recordOf(const QString &publicId,
                           const std::map<QString, TrustedDevice> &newcomers) const;

    // Renew.
    void findMoves(const std::map<QString, Log> &logs);
    bool holdsKeys(const QByteArray &keyId) const;
    bool takeKeys(const RemoteFetch::Record &record, const SyncRecord &opened);

    // Chain.
    void weighTaken(const RemoteFetch::Record &record);
    void forked(const QString &deviceId, uint64_t place, const QByteArray &first,
                uint64_t secondPlace, const QByteArray &second);
    struct Known {
        QByteArray hash;
        QByteArray bytes; // empty when not at hand
    };
    std::optional<Known> knownAt(const QString &deviceId, uint64_t place, const ByPlace &byPlace);
    void finish(const std::vector<RemoteFetch::Record> &records);
    bool chains(const RemoteFetch::Record &record, const QByteArray &identity,
                const ByPlace &byPlace);

    AccountSession &_session;
    const QString _address;
    std::shared_ptr<AccountDatabase> _db;
    std::shared_ptr<AccountKeyring> _keys;
    SyncState _state;
    RenewalWatch _watch{*_db};
    RecordApplier _applier{_session};
    const QString _self = _session.accountData().deviceId;
    bool _selfRevoked = false;
    bool _renewalQueued = false;
    std::optional<Renewal> _renewal;
    std::map<QString, QByteArray> _deviceKeys;
    std::map<QString, std::optional<uint64_t>> _revoked;
    std::set<MembershipHistory::Revocation> _counted;
    // The largest clock a record taken in this merge may carry, and where
    // each log waits for this computer's clock to come near its records'.
    const uint64_t _latestTaken = SyncRecord::latestClock();
    std::map<QString, uint64_t> _waitingFrom;
    // Revocations of ids no log introduces here, left out of the settlement.
    std::set<MembershipHistory::Revocation> _unweighed;
    std::set<std::pair<QString, uint64_t>> _countedPlaces;
    std::set<QString> _members;
    // Newcomers and their introducers; device -> introducer -> the
    // introducer's first record of it.
    std::map<QString, QString> _introducers;
    std::map<QString, std::map<QString, uint64_t>> _places;
    std::map<QString, std::set<uint64_t>> _done;
    std::map<std::pair<QString, uint64_t>, QString> _scopes;
    TakenNow &_takenNow;
    // What the records applied in this merge say, by log and place.
    std::map<std::pair<QString, uint64_t>, QByteArray> _identities;
    // Logs met here with two different records at one place: the first.
    std::map<QString, uint64_t> _doubled;
    bool _forked = false;
    // Proofs of them to publish, by file name (ForkProof).
    std::map<QString, QByteArray> _proofs;
    // What each record applied here names before it (SyncRecord::prev).
    std::map<std::pair<QString, uint64_t>, QByteArray> _prevs;
    std::map<QString, std::pair<uint64_t, QByteArray>> _anchors;
    uint64_t _changes = 0;
    uint64_t _latestClock = 0;
    TrackedChanges _tracked;
    std::vector<SyncConflict> _conflicts;
    QString _error;
};

} // namespace tvmcore
