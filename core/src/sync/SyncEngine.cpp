#include "sync/SyncEngine.h"
#include "corelib_abi.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/CipherChange.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "account/KeyGeneration.h"
#include "account/RetiredKeys.h"
#include "search/AccountSearch.h"
#include "sync/BoundedRun.h"
#include "sync/ForkProof.h"
#include "sync/KeyShare.h"
#include "sync/MembershipHistory.h"
#include "sync/RecordApplier.h"
#include "sync/RemoteFetch.h"
#include "sync/RemoteLayout.h"
#include "sync/RenewalWatch.h"
#include "sync/ServerFiles.h"
#include "sync/ServerUrl.h"
#include "sync/SyncError.h"
#include "sync/SyncJournal.h"
#include "sync/SyncRecord.h"
#include "sync/SyncSessions.h"
#include "sync/SyncTransport.h"

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

namespace tvmcore {
namespace {

std::atomic<int64_t> limitMs{10000};

// More renewals than this in one sync wait for the next.
constexpr int kMaxRenewalsPerSync = 16;

std::chrono::steady_clock::time_point deadline() {
    return std::chrono::steady_clock::now() + SyncEngine::timeLimit();
}

// Merges are written without waiting for the disk at every record: what a
// power cut loses here is read from the server again, since the applied
// positions are written after the records.
class RelaxedWrites {
public:
    explicit RelaxedWrites(AccountDatabase &db) : _db(db) { _db.exec("PRAGMA synchronous=NORMAL"); }
    ~RelaxedWrites() {
        try {
            _db.exec("PRAGMA synchronous=FULL");
        } catch (const AccountError &) {
        }
    }
    RelaxedWrites(const RelaxedWrites &) = delete;
    RelaxedWrites &operator=(const RelaxedWrites &) = delete;

private:
    AccountDatabase &_db;
};

// What the records taken in one sync say (SyncRecord::identity) and their
// bytes, by log and place: a record met at one of these places on another
// server is weighed against it, and the two make a proof when they differ.
struct TakenRecord {
    QByteArray identity;
    QByteArray bytes;
};
using TakenNow = std::map<std::pair<QString, uint64_t>, TakenRecord>;

// The records of one server, applied: account-wide ones first, so that the
// folders (and their keys) exist before the secrets in them.
class Merge {
public:
    // `carried`: what merges of the same records before this one changed;
    // `takenNow`: what they took.
    Merge(AccountSession &session, const QString &address, TakenNow &takenNow,
          MergeOutcome carried = {})
        : _session(session), _address(address), _db(session.database()), _keys(session.keyring()),
          _state(*_db, *_keys), _takenNow(takenNow) {
        _changes = carried.changes;
        _tracked = std::move(carried.tracked);
        _conflicts = std::move(carried.conflicts);
        for (const TrustedDevice &device : DeviceRecords::list(*_db, *_keys))
            _deviceKeys[device.publicId] = device.rawBytes;
        for (const auto &[publicId, last] : _state.revoked()) {
            _revoked.emplace(publicId, last);
            if (const std::optional<QByteArray> key = _state.revokedKey(publicId))
                _deviceKeys[publicId] = *key;
        }
    }

    // One transaction for all records, each record a savepoint in it, so a
    // merge of many records writes the database once.
    void run(const std::vector<RemoteFetch::Record> &records) {
        const AccountDatabase::BulkWrite bulk(*_db);
        AccountDatabase::Transaction batch(*_db);
        try {
            applyAll(records);
            batch.commit();
        } catch (...) {
            // The index heard of changes that are undone now; it is built
            // again when next used.
            AccountSearch::drop(_session);
            throw;
        }
    }

private:
    using Log = std::vector<const RemoteFetch::Record *>;

    void applyAll(const std::vector<RemoteFetch::Record> &records) {
        // Each device's log, in the order of the devices' ids; nothing below
        // depends on that order. A record at a place already taken is
        // taken no more: it is weighed against the one taken.
        const std::map<QString, uint64_t> cursors = _state.cursors();
        std::map<QString, Log> logs;
        for (const RemoteFetch::Record &record : records) {
            const auto cursor = cursors.find(record.deviceId);
            if (cursor != cursors.end() && record.sequence <= cursor->second)
                weighTaken(record);
            else
                logs[record.deviceId].push_back(&record);
        }
        for (auto &[deviceId, log] : logs)
            std::sort(log.begin(), log.end(),
                      [](const auto *a, const auto *b) { return a->sequence < b->sequence; });
        settleMembership(logs);
        findMoves(logs);
        // The account-wide records of the members' logs, up to where each
        // was revoked. A device not introduced (yet) is left where it is,
        // quietly, for a later sync; so are the records up to its cut of a
        // revoked device whose introduction is not read yet (see take()).
        std::vector<const RemoteFetch::Record *> folderScoped;
        if (!_selfRevoked)
            for (const auto &[deviceId, log] : logs)
                if (_deviceKeys.contains(deviceId) || revokedAfter(deviceId))
                    for (const RemoteFetch::Record *record : log)
                        take(*record, folderScoped);
        // The secrets' records, once their folders exist: checked and opened
        // on several threads (the keyring is safe for that) while this one
        // applies them in order as they come ready. Opening reads only the
        // keys, which applying a secret's record leaves alone.
        std::vector<std::optional<SyncRecord>> opened(folderScoped.size());
        std::vector<QString> errors(folderScoped.size());
        std::vector<uint8_t> ready(folderScoped.size(), 0);
        std::mutex readyMutex;
        std::condition_variable readyChanged;
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
        for (size_t w = 0; w < count && w < folderScoped.size(); ++w)
            workers.emplace_back([&] {
                for (size_t i = next++; i < folderScoped.size(); i = next++) {
                    try {
                        opened[i].emplace(open(*folderScoped[i]));
                    } catch (const SyncError &e) {
                        errors[i] = e.message();
                    } catch (const AccountError &e) {
                        errors[i] = e.message();
                    } catch (...) {
                        errors[i] = QStringLiteral("A record on the server could not be read.");
                    }
                    {
                        const std::lock_guard lock(readyMutex);
                        ready[i] = 1;
                    }
                    readyChanged.notify_all();
                }
            });
        // Joined however applying ends, before what they write to goes.
        const auto joinWorkers = qScopeGuard([&] {
            next = folderScoped.size();
            for (std::thread &worker : workers)
                worker.join();
        });
        for (size_t i = 0; i < folderScoped.size(); ++i) {
            {
                std::unique_lock lock(readyMutex);
                readyChanged.wait(lock, [&] { return ready[i] != 0; });
            }
            if (!opened[i]) {
                fail(*folderScoped[i], errors[i]);
                continue;
            }
            if (waits(*folderScoped[i], *opened[i]))
                continue;
            try {
                applyOpened(*folderScoped[i], *opened[i]);
            } catch (const SyncError &e) {
                fail(*folderScoped[i], e.message());
            } catch (const AccountError &e) {
                fail(*folderScoped[i], e.message());
            }
            opened[i].reset();
        }
        _applier.trackedInto(_tracked);
        for (SyncConflict &conflict : _applier.takeConflicts())
            _conflicts.push_back(std::move(conflict));
        _watch.save(*_db);
        finish(records);
    }

    // A record at a place of a log already taken: signed by that log's
    // device and saying something else than the record taken there (not
    // merely sealed with other keys), it shows that device's key used on
    // two computers. One that does not verify or open is no one's.
    void weighTaken(const RemoteFetch::Record &record) {
        std::optional<QByteArray> taken;
        QByteArray takenBytes;
        if (const auto now = _takenNow.find({record.deviceId, record.sequence});
            now != _takenNow.end()) {
            taken = now->second.identity;
            takenBytes = now->second.bytes;
        } else if (const std::optional<SyncState::Taken> kept = _state.taken(record.deviceId);
                   kept && kept->sequence == record.sequence) {
            taken = kept->identity;
            if (const auto head = _state.headRecord(record.deviceId);
                head && head->first == record.sequence)
                takenBytes = head->second;
        }
        if (!taken)
            return;
        try {
            if (open(record).identity() == *taken)
                return;
        } catch (const SyncError &) {
            return;
        } catch (const AccountError &) {
            return;
        }
        forked(record.deviceId, record.sequence, takenBytes, record.sequence, record.bytes);
    }

    // Two records of `deviceId`'s log that do not fit in one chain: its key
    // is used on two computers. The log is cut before `place` at the next
    // settlement, and the pair, where both are at hand, goes to every
    // server so that every device settles the same.
    void forked(const QString &deviceId, uint64_t place, const QByteArray &first,
                uint64_t secondPlace, const QByteArray &second) {
        const auto found = _doubled.find(deviceId);
        if (found == _doubled.end() || place < found->second)
            _doubled.insert_or_assign(deviceId, place);
        _forked = true;
        if (first.isEmpty() || second.isEmpty())
            return;
        const ForkProof proof{.deviceId = deviceId,
                              .firstSequence = place,
                              .first = first,
                              .secondSequence = secondPlace,
                              .second = second};
        _proofs.emplace(proof.fileName(), proof.encode());
    }

    // Membership first: the membership records of every log (introductions,
    // revocations, the introducers' records of the devices they brought in)
    // are read and settled before any other record is applied.
    void settleMembership(const std::map<QString, Log> &logs) {
        MembershipHistory history;
        for (const TrustedDevice &device : DeviceRecords::list(*_db, *_keys))
            history.trusted.insert(device.publicId);
        // Every revocation counted here before is weighed again with the
        // new ones; a revocation kept without its writer (made before they
        // were kept, or handed over by pairing) stands as it is. This
        // device's own is always weighed again: it is read again from the
        // logs (nothing past it was applied) or kept, and a revocation read
        // before the records that show it not to count stops it no longer.
        const std::map<QString, uint64_t> storedCuts = _state.revoked();
        std::set<QString> keptTargets;
        for (const SyncState::Revocation &kept : _state.revocations()) {
            history.revocations.push_back({.writer = kept.writer,
                                           .sequence = kept.sequence,
                                           .target = kept.target,
                                           .last = kept.last});
            keptTargets.insert(kept.target);
        }
        for (const auto &cut : storedCuts) {
            // Named apart: a lambda may not capture a structured binding.
            const QString &deviceId = cut.first;
            const uint64_t last = cut.second;
            if (deviceId == _self)
                continue;
            if (const std::optional<TrustedDevice> record = _state.revokedRecord(deviceId))
                history.trusted.insert(deviceId);
            if (!keptTargets.contains(deviceId))
                history.cuts.emplace(deviceId, last);
        }
        const auto storedIntroduction = [&](const QString &deviceId) {
            if (const std::optional<SyncState::Introduction> known = _state.introduction(deviceId))
                history.introductions[deviceId] = {known->introducer, known->place};
        };
        for (const QString &deviceId : history.trusted)
            storedIntroduction(deviceId);
        std::map<QString, QByteArray> newcomerKeys;
        // Newcomers' records as their introductions give them.
        std::map<QString, TrustedDevice> newcomerRecords;
        // (device, introducer) -> the introducer's first record of it here.
        std::map<std::pair<QString, QString>, uint64_t> places;
        const auto keyOf = [&](const QString &deviceId) -> std::optional<QByteArray> {
            if (const auto known = _deviceKeys.find(deviceId); known != _deviceKeys.end())
                return known->second;
            if (const auto newcomer = newcomerKeys.find(deviceId); newcomer != newcomerKeys.end())
                return newcomer->second;
            return std::nullopt;
        };
        // A newcomer's log begins with its introduction, by a device trusted
        // here or by another newcomer: a device, the one it introduced and
        // the one that one introduced are all found in one sync, whatever
        // order their logs come in. So is a device revoked before its
        // introduction was read here (no key of it kept): what it wrote up
        // to its cut counts as on a device that read the introduction
        // first. Whether each belongs, the settlement below decides.
        const auto findNewcomers = [&] {
            bool found = false;
            for (bool grew = true; grew;) {
                grew = false;
                for (const auto &[deviceId, log] : logs) {
                    const RemoteFetch::Record &first = *log.front();
                    if (first.sequence != 1 || keyOf(deviceId))
                        continue;
                    try {
                        const SyncRecord opened = SyncRecord::openIntroduction(
                            first.bytes, *_keys, placeOf(first), keyOf);
                        if (opened.clock > _latestTaken)
                            continue; // waits with the rest of its log
                        history.newcomers.insert(deviceId);
                        // Its introducer's record of it may have come in an
                        // earlier sync.
                        const std::optional<SyncState::Introduction> placed =
                            _state.introduction(deviceId);
                        history.introductions[deviceId] = {
                            opened.publicId, placed && placed->introducer == opened.publicId
                                                 ? placed->place
                                                 : std::nullopt};
                        newcomerKeys[deviceId] = opened.device.rawBytes;
                        newcomerRecords[deviceId] = opened.device;
                        grew = found = true;
                    } catch (const SyncError &) {
                    } catch (const AccountError &) {
                    }
                }
            }
            return found;
        };
        // The membership records of one log, up to the first that does not open.
        const auto readLog = [&](const QString &deviceId, const Log &log, const QByteArray &key) {
            bool leading = log.front()->sequence == 1;
            for (const RemoteFetch::Record *record : log) {
                if (record->oversized) {
                    leading = false;
                    continue;
                }
                try {
                    if (SyncRecord::header(record->bytes).folderScoped) {
                        leading = false;
                        continue;
                    }
                    const SyncRecord opened =
                        SyncRecord::open(record->bytes, *_keys, key, placeOf(*record));
                    // Its log waits there (see waits()), its membership too.
                    if (opened.clock > _latestTaken)
                        break;
                    switch (opened.kind) {
                    case SyncRecord::Kind::DeviceRevoked:
                        history.revocations.push_back({.writer = deviceId,
                                                       .sequence = record->sequence,
                                                       .target = opened.publicId,
                                                       .last = opened.lastSequence});
                        break;
                    case SyncRecord::Kind::DeviceTrusted: {
                        const QString &named = opened.device.publicId;
                        // Only a record of the newcomer's own keys places
                        // its introduction: a marker without them, or with
                        // keys its id is not made from, introduces no one.
                        const bool ofItsKeys =
                            DeviceRecords::publicIdOf(opened.device.rawBytes) == named;
                        if (named != deviceId && ofItsKeys)
                            places.try_emplace({named, deviceId}, record->sequence);
                        // The devices a log begins with are introduced by it
                        // (the account's first device lists them so).
                        if (leading && named != deviceId && !_deviceKeys.contains(named) &&
                            ofItsKeys && !history.newcomers.contains(named)) {
                            history.newcomers.insert(named);
                            history.introductions[named] = {deviceId, record->sequence};
                            newcomerKeys[named] = opened.device.rawBytes;
                            newcomerRecords[named] = opened.device;
                        }
                        break;
                    }
                    case SyncRecord::Kind::DeviceIntroduced:
                        break;
                    default:
                        leading = false;
                    }
                    if (opened.kind == SyncRecord::Kind::KeysRenewed)
                        break; // what follows is sealed with keys not held yet
                } catch (const SyncError &) {
                    break;
                } catch (const AccountError &) {
                    break;
                }
            }
        };
        // Until nothing new turns up: the logs of newcomers found are read
        // in turn, and what they list may bring in more. A revoked device
        // whose key is unknown here (its introduction not read yet)
        // introduces no one.
        std::set<QString> read;
        for (bool grew = true; grew;) {
            grew = findNewcomers();
            for (const auto &[deviceId, log] : logs) {
                const std::optional<QByteArray> key = keyOf(deviceId);
                if (!key || read.contains(deviceId))
                    continue;
                read.insert(deviceId);
                readLog(deviceId, log, *key);
                grew = true;
            }
        }
        for (auto &[deviceId, introduction] : history.introductions) {
            const auto place = places.find({deviceId, introduction.introducer});
            if (place != places.end() &&
                (!introduction.place || place->second < *introduction.place))
                introduction.place = place->second;
        }
        for (const auto &[named, place] : places)
            _places[named.first].try_emplace(named.second, place);

        // Logs with two different records at one place, met now or before.
        for (const auto &[deviceId, place] : _doubled)
            _state.markDoubled(deviceId, place);
        history.doubled = _state.doubled();

        // A revocation of an id no log here introduces (made up, or a device
        // whose log has not come yet) can cut no member and no introducer,
        // so it weighs nothing now. It is kept with its writer instead, and
        // weighed once a log introduces its target: kept as a cut alone, it
        // would make its target a member up to that cut, introduced or not.
        const auto known = [&](const QString &deviceId) {
            return deviceId == _self || _deviceKeys.contains(deviceId) ||
                   history.trusted.contains(deviceId) || history.newcomers.contains(deviceId) ||
                   history.cuts.contains(deviceId);
        };
        std::erase_if(history.revocations, [&](const MembershipHistory::Revocation &revocation) {
            if (known(revocation.target))
                return false;
            _unweighed.insert(revocation);
            return true;
        });

        const MembershipHistory::Settled settled = history.settle();
        _state.keepRevokedBy(settled.revokedBy);
        _counted = settled.counted;
        for (const MembershipHistory::Revocation &counted : settled.counted)
            _countedPlaces.emplace(counted.writer, counted.sequence);
        for (const auto &[deviceId, last] : settled.cuts)
            _revoked.insert_or_assign(deviceId, last);
        // Revocations that no longer count (their writer was cut off before
        // them by one read since) are taken back.
        for (const auto &[deviceId, last] : storedCuts) {
            const auto now = settled.cuts.find(deviceId);
            if (deviceId == _self) {
                // This device belongs after all: it syncs again.
                if (now == settled.cuts.end() && !settled.removed.contains(_self)) {
                    _state.unrevoke(_self, std::nullopt);
                    _state.keepRevokers({});
                    _state.noteRevokedHere(false);
                    _revoked.insert_or_assign(_self, std::nullopt);
                }
                continue;
            }
            if (now != settled.cuts.end() && now->second <= last)
                continue;
            _state.unrevoke(deviceId,
                            now == settled.cuts.end() ? std::nullopt : std::optional(now->second));
            if (now == settled.cuts.end())
                _revoked.insert_or_assign(deviceId, std::nullopt);
        }
        // A log cut short by two records at one place: no revocation record
        // stands for it, so the cut is kept here.
        for (const auto &[deviceId, place] : history.doubled) {
            const auto now = settled.cuts.find(deviceId);
            const auto was = storedCuts.find(deviceId);
            if (deviceId != _self && now != settled.cuts.end() &&
                (was == storedCuts.end() || now->second < was->second))
                _state.revoke(deviceId, now->second);
        }
        for (const QString &deviceId : settled.members)
            if (const auto key = newcomerKeys.find(deviceId); key != newcomerKeys.end()) {
                _deviceKeys.try_emplace(deviceId, key->second);
                // Revoked before this device ever trusted it: its record is
                // kept as a revoked device's is, so that what it wrote up to
                // its cut verifies at the syncs to come too.
                if (settled.cuts.contains(deviceId))
                    _state.keepRevokedRecord(newcomerRecords.at(deviceId));
            }
        _members = settled.members;
        for (const auto &[deviceId, introduction] : history.introductions)
            if (history.newcomers.contains(deviceId))
                _introducers[deviceId] = introduction.introducer;
        // Devices trusted here that were introduced past their introducer's
        // end never belonged: none of their records count.
        for (const QString &deviceId : settled.removed) {
            _revoked.insert_or_assign(deviceId, 0);
            if (deviceId == _self) {
                // Never brought in: no revocation of it counts.
                revokeSelf({}, 0);
            } else {
                _state.revoke(deviceId, 0);
            }
        }
        if (const auto self = settled.cuts.find(_self); self != settled.cuts.end()) {
            // Kept with their writers, so that the next settlement weighs
            // them again.
            for (const MembershipHistory::Revocation &counted : settled.counted)
                if (counted.target == _self)
                    _state.keepRevocation({.writer = counted.writer,
                                           .sequence = counted.sequence,
                                           .target = counted.target,
                                           .last = counted.last});
            // Named as the settlement counts them: a revoker that came in
            // this very sync is in no table here yet.
            std::vector<TrustedDevice> revokers;
            if (const auto by = settled.revokedBy.find(_self); by != settled.revokedBy.end())
                for (const QString &writer : by->second)
                    revokers.push_back(recordOf(writer, newcomerRecords));
            revokeSelf(revokers, self->second);
        }
    }

    // This device counts itself revoked after `last`, by `revokers`: it
    // syncs no more, and notes it where a pairing looks before any
    // password opens the account.
    void revokeSelf(const std::vector<TrustedDevice> &revokers, uint64_t last) {
        _state.keepRevokers(revokers);
        _state.markRevoked(_self, last);
        _state.noteRevokedHere(true);
        _selfRevoked = true;
    }

    // A device's record: trusted here, kept when it was revoked, or as its
    // introduction gives it; its id alone when none is known.
    TrustedDevice recordOf(const QString &publicId,
                           const std::map<QString, TrustedDevice> &newcomers) const {
        for (const TrustedDevice &device : DeviceRecords::list(*_db, *_keys))
            if (device.publicId == publicId)
                return device;
        if (std::optional<TrustedDevice> kept = _state.revokedRecord(publicId))
            return *kept;
        if (const auto found = newcomers.find(publicId); found != newcomers.end())
            return found->second;
        return TrustedDevice{.rawBytes = {},
                             .deviceInfo = QStringLiteral("{}"),
                             .created = {},
                             .publicId = publicId};
    }

    // Where each device still awaited under the renewed keys first wrote
    // with them in this batch, found before anything is applied: its
    // account-wide records are applied ahead of its secrets', so a record
    // with retired keys could otherwise be taken before the one that shows
    // the device had moved. Past its last account-wide record, the log is
    // applied in order and needs no look ahead.
    void findMoves(const std::map<QString, Log> &logs) {
        for (const auto &[deviceId, log] : logs) {
            if (!_watch.pending(deviceId))
                continue;
            uint64_t lastAccountWide = 0;
            for (const RemoteFetch::Record *record : log) {
                try {
                    if (!SyncRecord::header(record->bytes).folderScoped)
                        lastAccountWide = record->sequence;
                } catch (const SyncError &) {
                }
            }
            for (const RemoteFetch::Record *record : log) {
                if (record->sequence >= lastAccountWide)
                    break;
                try {
                    if (!open(*record).retiredKeys) {
                        _watch.moved(deviceId, record->sequence);
                        break;
                    }
                } catch (const SyncError &) {
                } catch (const AccountError &) {
                }
            }
        }
    }

    SyncRecord::Place placeOf(const RemoteFetch::Record &record) const {
        return SyncRecord::Place{
            .address = _address, .deviceId = record.deviceId, .sequence = record.sequence};
    }

public:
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

private:
    // Account-wide records are applied at once, the secrets' kept for later.
    // A revoked device whose introduction is not read yet has no key here:
    // its records up to its cut are left unread (neither refused nor done)
    // until a sync reads the introduction; those past it are refused.
    void take(const RemoteFetch::Record &record,
              std::vector<const RemoteFetch::Record *> &folderScoped) {
        if (_selfRevoked || _renewal || _renewalQueued || !admit(record) ||
            !_deviceKeys.contains(record.deviceId) || waiting(record))
            return;
        if (record.oversized) {
            _done[record.deviceId].insert(record.sequence);
            fail(record, QStringLiteral("A record on the server is larger than any this app "
                                        "writes; it was passed over."));
            return;
        }
        try {
            if (SyncRecord::header(record.bytes).folderScoped) {
                folderScoped.push_back(&record);
                return;
            }
            SyncRecord opened = open(record);
            if (waits(record, opened))
                return;
            // Renewed keys to adopt after a secret's record of the same batch
            // wait their turn behind it, and nothing after them is taken yet.
            // Keys held here already (a device paired after the renewal) stop
            // nothing: the records of the other logs, a folder a secret
            // before them is in among them, are taken as ever.
            if (opened.kind == SyncRecord::Kind::KeysRenewed && !folderScoped.empty() &&
                !holdsKeys(opened.keyId)) {
                folderScoped.push_back(&record);
                _renewalQueued = true;
                return;
            }
            applyOpened(record, opened);
        } catch (const SyncError &e) {
            fail(record, e.message());
        } catch (const AccountError &e) {
            fail(record, e.message());
        }
    }

    const std::optional<uint64_t> &revokedAfter(const QString &deviceId) {
        auto known = _revoked.find(deviceId);
        if (known == _revoked.end())
            known = _revoked.emplace(deviceId, _state.revokedAfter(deviceId)).first;
        return known->second;
    }

    // A record whose clock is further ahead of this computer's than
    // SyncRecord::kMaxClockAheadMs is not taken yet: its log waits at it,
    // unapplied, and is read again from there at each sync, so that it is
    // taken once this computer's clock comes within the bound. The person
    // is told. The records after it in its log wait with it; an
    // account-wide one is taken before the secrets' records, so waits
    // behind a secret's only when ahead itself, as everything after it in
    // the log of a device whose clock is ahead is (its clock only grows).
    bool waits(const RemoteFetch::Record &record, const SyncRecord &opened) {
        if (waiting(record))
            return true;
        if (opened.clock <= _latestTaken)
            return false;
        _waitingFrom.emplace(record.deviceId, record.sequence);
        fail(record, SyncEngine::clockAheadMessage());
        return true;
    }

    bool waiting(const RemoteFetch::Record &record) const {
        const auto from = _waitingFrom.find(record.deviceId);
        return from != _waitingFrom.end() && from->second <= record.sequence;
    }

    // Records of a revoked device past its revocation are refused quietly,
    // but for a revocation that counts all the same (two revocations that
    // cut each other off both count).
    bool admit(const RemoteFetch::Record &record) {
        const std::optional<uint64_t> &last = revokedAfter(record.deviceId);
        if (last && record.sequence > *last &&
            !_countedPlaces.contains({record.deviceId, record.sequence})) {
            _done[record.deviceId].insert(record.sequence);
            return false;
        }
        return true;
    }

    // Checks and opens a record; throws SyncError or AccountError.
    SyncRecord open(const RemoteFetch::Record &record) {
        const SyncRecord::Place place{
            .address = _address, .deviceId = record.deviceId, .sequence = record.sequence};
        const auto key = _deviceKeys.find(record.deviceId);
        if (key != _deviceKeys.end())
            return SyncRecord::open(record.bytes, *_keys, key->second, place);
        // Only a device trusted now, and not revoked, introduces another.
        return SyncRecord::openIntroduction(
            record.bytes, *_keys, place, [this](const QString &introducer) {
                const auto found = _deviceKeys.find(introducer);
                return found == _deviceKeys.end() || revokedAfter(introducer)
                           ? std::nullopt
                           : std::optional(found->second);
            });
    }

    void applyOpened(const RemoteFetch::Record &record, const SyncRecord &opened) {
        // Revoked in this very batch; or this device is, and takes nothing more.
        if (_selfRevoked || _renewal || !admit(record))
            return;
        // Sealed with retired keys by a device that had moved on: refused,
        // kept for the person to see, and its log read on past it.
        if (!_watch.admits(record.deviceId, record.sequence, opened.retiredKeys != nullptr)) {
            _done[record.deviceId].insert(record.sequence);
            return;
        }
        if (opened.kind == SyncRecord::Kind::KeysRenewed && !takeKeys(record, opened))
            return;
        // Membership records count as settled: a revocation that does not
        // count, or a device that does not belong, changes nothing.
        bool applies = true;
        if (opened.kind == SyncRecord::Kind::DeviceRevoked) {
            const MembershipHistory::Revocation revocation{.writer = record.deviceId,
                                                           .sequence = record.sequence,
                                                           .target = opened.publicId,
                                                           .last = opened.lastSequence};
            applies = _counted.contains(revocation);
            // Kept with its writer, so that every settlement to come weighs
            // it again; one of an id no log introduces yet changes nothing
            // here until one does.
            if (applies || _unweighed.contains(revocation))
                _state.keepRevocation({.writer = revocation.writer,
                                       .sequence = revocation.sequence,
                                       .target = revocation.target,
                                       .last = revocation.last});
        }
        if (opened.kind == SyncRecord::Kind::DeviceTrusted ||
            opened.kind == SyncRecord::Kind::DeviceIntroduced) {
            const QString &named = opened.device.publicId;
            if (const auto places = _places.find(named); places != _places.end())
                for (const auto &[introducer, place] : places->second)
                    _state.placeIntroduction(named, introducer, place);
            if (const auto introducer = _introducers.find(named); introducer != _introducers.end())
                _state.setIntroducer(named, introducer->second);
            applies = _members.contains(named) && !revokedAfter(named);
        }
        if (applies) {
            _changes += _applier.apply(opened, record.deviceId, _tracked);
            if (opened.kind == SyncRecord::Kind::DeviceRevoked)
                _selfRevoked = _selfRevoked || opened.publicId == _self;
        }
        _latestClock = std::max(_latestClock, opened.clock);
        _identities[{record.deviceId, record.sequence}] = opened.identity();
        _prevs[{record.deviceId, record.sequence}] = opened.prev;
        const QUuid scope = opened.scopeFolder();
        _scopes[{record.deviceId, record.sequence}] =
            scope.isNull() ? QStringLiteral("account") : AccountKeyring::idText(scope);
        _done[record.deviceId].insert(record.sequence);
    }

    // Whether the set `keyId` is this device's current or a retired one.
    bool holdsKeys(const QByteArray &keyId) const {
        if (keyId == _session.keyId())
            return true;
        for (const RetiredKeys::Set &set : RetiredKeys::list(*_db, *_keys))
            if (QByteArray::fromHex(set.keyId.toLatin1()) == keyId)
                return true;
        return false;
    }

    // Renewed keys this device holds a share of stop the merge; false then.
    // Keys it has already are passed over.
    bool takeKeys(const RemoteFetch::Record &record, const SyncRecord &opened) {
        if (holdsKeys(opened.keyId))
            return true;
        for (const SyncRecord::Share &share : opened.shares) {
            if (share.publicId != _self)
                continue;
            const SigningKey deviceKey =
                IdentityKeys::load(*_db, *_keys, QLatin1String(IdentityKeys::kDevice));
            std::optional<SecureBuffer> accountKey = KeyShare::open(deviceKey, share.sealed);
            if (!accountKey || accountKey->size() != 32)
                throw SyncError(QStringLiteral("The renewed keys of the account, on the server, "
                                               "do not open on this device."));
            // An id not made from the key is a writer's pick: refused, and
            // with it that device's log from here on.
            if (opened.keyId != KeyGeneration::idOf(*accountKey))
                throw SyncError(QStringLiteral("A record on the server is damaged or was not "
                                               "written by a device of this account."));
            Renewal renewal{.deviceId = record.deviceId,
                            .sequence = record.sequence,
                            .keys = CipherChange::Renewed{.accountKey = std::move(*accountKey),
                                                          .cipher = opened.cipher,
                                                          .keyId = opened.keyId,
                                                          .folders = {}},
                            .renewAgain = false,
                            .renewedFrom = {},
                            .replaces = true,
                            .holders = {record.deviceId}};
            for (const SyncRecord::Share &other : opened.shares)
                renewal.holders.insert(other.publicId);
            // Sealed with keys since retired here: renewed without seeing
            // this device's keys, at the same time as them. One rule picks
            // the same set everywhere.
            renewal.renewedFrom = opened.retiredKeys
                                      ? RetiredKeys::keyIdOf(*_db, *_keys, *opened.retiredKeys)
                                      : _session.keyId();
            if (opened.retiredKeys) {
                std::vector<QByteArray> line = RetiredKeys::lineOf(*_db, renewal.renewedFrom);
                line.push_back(opened.keyId);
                renewal.replaces = MembershipHistory::renewalReplaces(
                    RetiredKeys::lineOf(*_db, _session.keyId()), line);
            }
            std::set<QUuid> renewed;
            for (const SyncRecord::FolderKey &key : opened.folderKeys) {
                renewal.keys.folders.emplace_back(key.folderId, key.cipher, key.wrapped);
                renewed.insert(key.folderId);
            }
            for (const SyncRecord::Share &other : opened.shares)
                renewal.renewAgain = renewal.renewAgain || revokedAfter(other.publicId);
            for (const Summary &folder : FolderTable::list(*_db, *_keys, FolderTable::Role::User))
                renewal.renewAgain = renewal.renewAgain || (!(folder.flags & FolderFlags::NoSync) &&
                                                            !renewed.contains(folder.id));
            renewal.renewAgain = renewal.renewAgain && renewal.replaces;
            _renewal = std::move(renewal);
            return false;
        }
        // Sealed with keys since retired: a renewal from before this device
        // had the keys it has, which it holds among them already.
        if (opened.retiredKeys)
            return true;
        throw SyncError(QStringLiteral("Another device renewed the account's keys without "
                                       "handing them to this device."));
    }

    void fail(const RemoteFetch::Record &, const QString &message) {
        if (_error.isEmpty())
            _error = message;
    }

    // The hash of the record at `place`, where known here: applied in this
    // merge, the head taken before, or the head a pairing hand-over gave.
    struct Known {
        QByteArray hash;
        QByteArray bytes; // empty when not at hand
    };
    std::optional<Known>
    knownAt(const QString &deviceId, uint64_t place,
            const std::map<std::pair<QString, uint64_t>, const RemoteFetch::Record *> &byPlace) {
        const SyncRecord::Place at{.address = _address, .deviceId = deviceId, .sequence = place};
        if (const auto applied = _identities.find({deviceId, place});
            applied != _identities.end()) {
            const auto record = byPlace.find({deviceId, place});
            return Known{.hash = SyncRecord::hashOf(at, applied->second),
                         .bytes = record == byPlace.end() ? QByteArray() : record->second->bytes};
        }
        if (const std::optional<SyncState::Taken> kept = _state.taken(deviceId);
            kept && kept->sequence == place) {
            const auto head = _state.headRecord(deviceId);
            return Known{.hash = SyncRecord::hashOf(at, kept->identity),
                         .bytes = head && head->first == place ? head->second : QByteArray()};
        }
        if (const auto anchor = _anchors.find(deviceId);
            anchor != _anchors.end() && anchor->second.first == place)
            return Known{.hash = anchor->second.second, .bytes = {}};
        return std::nullopt;
    }

    // How far each log is now applied: up to its first record that failed,
    // or that does not name the record before it (a second chain).
    void finish(const std::vector<RemoteFetch::Record> &records) {
        std::map<QString, uint64_t> cursors = _state.cursors();
        std::set<QString> seen;
        std::map<std::pair<QString, uint64_t>, const RemoteFetch::Record *> byPlace;
        for (const RemoteFetch::Record &record : records)
            byPlace.emplace(std::pair(record.deviceId, record.sequence), &record);
        _anchors = _state.anchors();
        std::map<QString, const RemoteFetch::Record *> heads;
        std::set<QString> broken;
        AccountDatabase::Transaction transaction(*_db);
        if (_latestClock)
            _state.observe(_latestClock);
        for (const RemoteFetch::Record &record : records) {
            uint64_t &cursor = cursors[record.deviceId];
            if (broken.contains(record.deviceId) || record.sequence != cursor + 1 ||
                !_done[record.deviceId].contains(record.sequence))
                continue;
            if (const auto identity = _identities.find({record.deviceId, record.sequence});
                identity != _identities.end() && !chains(record, identity->second, byPlace)) {
                broken.insert(record.deviceId);
                continue;
            }
            if (seen.insert(record.deviceId).second)
                _state.seenNow(record.deviceId);
            cursor = record.sequence;
            _state.setApplied(record.deviceId, cursor);
            if (const auto identity = _identities.find({record.deviceId, record.sequence});
                identity != _identities.end()) {
                _state.setTaken(record.deviceId, record.sequence, identity->second);
                _takenNow[identity->first] = {.identity = identity->second, .bytes = record.bytes};
                heads[record.deviceId] = &record;
            }
            const auto scope = _scopes.find({record.deviceId, record.sequence});
            if (scope != _scopes.end())
                _state.know(record.deviceId, record.sequence, scope->second);
        }
        for (const auto &[deviceId, record] : heads)
            _state.setHeadRecord(deviceId, record->sequence, record->bytes);
        for (const auto &[deviceId, place] : _doubled)
            _state.markDoubled(deviceId, place);
        for (const auto &[name, bytes] : _proofs)
            _state.keepProof(name, bytes);
        transaction.commit();
    }

    // Whether a record applied fits its log's chain as known here: it
    // names the record before it, and is the one a hand-over named at its
    // place. One that does not shows the log's device on two computers.
    bool
    chains(const RemoteFetch::Record &record, const QByteArray &identity,
           const std::map<std::pair<QString, uint64_t>, const RemoteFetch::Record *> &byPlace) {
        const SyncRecord::Place at{
            .address = _address, .deviceId = record.deviceId, .sequence = record.sequence};
        if (const auto anchor = _anchors.find(record.deviceId);
            anchor != _anchors.end() && anchor->second.first == record.sequence &&
            anchor->second.second != SyncRecord::hashOf(at, identity)) {
            forked(record.deviceId, record.sequence, {}, record.sequence, {});
            return false;
        }
        if (record.sequence == 1)
            return true;
        const std::optional<Known> before = knownAt(record.deviceId, record.sequence - 1, byPlace);
        const auto prev = _prevs.find({record.deviceId, record.sequence});
        if (!before || prev == _prevs.end() || prev->second == before->hash)
            return true;
        forked(record.deviceId, record.sequence - 1, before->bytes, record.sequence, record.bytes);
        return false;
    }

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

// Takes renewed keys, and the record that hands them over with them.
void adoptRenewal(AccountSession &session, const Merge::Renewal &renewal) {
    const auto db = session.database();
    const auto keys = session.keyring();
    // Only right after every record before it: those were sealed with the
    // keys it replaces.
    if (SyncState(*db, *keys).applied(renewal.deviceId) + 1 != renewal.sequence)
        throw SyncError(QStringLiteral("A record on the server before the account's renewed "
                                       "keys could not be read."));
    if (!renewal.replaces) {
        AccountKeyring set(renewal.keys.accountKey.clone(), renewal.keys.cipher);
        for (const auto &[id, cipher, wrapped] : renewal.keys.folders)
            if (!set.addWrappedFolderKey(id, cipher, wrapped))
                throw SyncError(QStringLiteral("The renewed keys of the account, on the server, "
                                               "do not open on this device."));
        AccountDatabase::Transaction transaction(*db);
        RetiredKeys::keepAside(*db, *keys, renewal.keys.keyId, set);
        RetiredKeys::setRenewedFrom(*db, renewal.keys.keyId, renewal.renewedFrom);
        SyncState state(*db, *keys);
        state.keepRenewer(renewal.keys.keyId,
                          {.writer = renewal.deviceId, .sequence = renewal.sequence});
        state.setApplied(renewal.deviceId, renewal.sequence);
        state.know(renewal.deviceId, renewal.sequence, QStringLiteral("account"));
        transaction.commit();
        return;
    }
    CipherChange(session).adopt(
        renewal.keys, [&](AccountDatabase &within, const AccountKeyring &next) {
            SyncJournal(session, within, *keys).resealQueued(next);
            RetiredKeys::setRenewedFrom(within, renewal.keys.keyId, renewal.renewedFrom);
            SyncState kept(within, *keys);
            kept.keepKeyHolders(renewal.keys.keyId, renewal.holders);
            kept.keepRenewer(renewal.keys.keyId,
                             {.writer = renewal.deviceId, .sequence = renewal.sequence});
            if (renewal.renewAgain)
                kept.setRenewalOwed(true);
            RenewalWatch::begin(within, session.accountData().deviceId,
                                std::pair(renewal.deviceId, renewal.sequence));
            SyncState state(within, *keys);
            state.setApplied(renewal.deviceId, renewal.sequence);
            state.know(renewal.deviceId, renewal.sequence, QStringLiteral("account"));
        });
}

} // namespace

std::chrono::milliseconds SyncEngine::timeLimit() {
    return std::chrono::milliseconds(limitMs.load());
}

void SyncEngine::setTimeLimit(std::chrono::milliseconds limit) {
    limitMs.store(limit.count());
}

SyncResult SyncEngine::syncAll(bool includeFiles) {
    const auto db = _session.database();
    return run(SyncState(*db, *_session.keyring()).servers(), includeFiles);
}

SyncResult SyncEngine::syncServer(const QString &url, bool includeFiles) {
    const auto db = _session.database();
    const std::optional<SyncState::Server> server = SyncState(*db, *_session.keyring()).server(url);
    if (!server)
        throw AccountError(QStringLiteral("The account has no server with this address."));
    return run({*server}, includeFiles);
}

QString SyncEngine::revokedMessage() {
    return QStringLiteral(CORELIB_DEVICE_REVOKED);
}

QString SyncEngine::clockAheadMessage() {
    return QStringLiteral(CORELIB_SYNC_CLOCK_AHEAD);
}

bool SyncEngine::renewalOwed() const {
    const auto db = _session.database();
    const SyncState state(*db, *_session.keyring());
    std::optional<std::set<QString>> holders = state.keyHolders(_session.keyId());
    // Keys handed over by pairing with the sets they replaced: the device
    // that handed them over weighed who holds them. Only the account's
    // first keys are held by every device ever trusted.
    if (!holders && !RetiredKeys::list(*db, *_session.keyring()).empty())
        holders.emplace();
    return state.renewalOwed() || MembershipHistory::heldByRevoked(holders, state.revoked(),
                                                                   _session.accountData().deviceId);
}

bool SyncEngine::isRevoked() const {
    const auto db = _session.database();
    return SyncState(*db, *_session.keyring())
        .revokedAfter(_session.accountData().deviceId)
        .has_value();
}

SyncResult SyncEngine::run(const std::vector<SyncState::Server> &servers, bool includeFiles) {
    SyncResult result;
    if (servers.empty())
        return result;
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    const AccountData data = _session.accountData();
    const QByteArray devicePublicKey =
        IdentityKeys::load(*db, *keys, QLatin1String(IdentityKeys::kDevice)).publicKey();
    const std::map<QString, uint64_t> cursors = state.cursors();
    // Opened on the push's thread with the keys the push seals with (those
    // of now, or retired ones).
    const auto sameRecord = [&] {
        return [keys = _session.keyring(), devicePublicKey, address = data.account.address,
                deviceId = data.deviceId](uint64_t sequence, const QByteArray &ours,
                                          const QByteArray &there) {
            const SyncRecord::Place place{
                .address = address, .deviceId = deviceId, .sequence = sequence};
            try {
                return SyncRecord::open(ours, *keys, devicePublicKey, place).identity() ==
                       SyncRecord::open(there, *keys, devicePublicKey, place).identity();
            } catch (const SyncError &) {
                return false;
            } catch (const AccountError &) {
                return false;
            }
        };
    };
    // Whose logs are read in full, and how a stranger's first record is
    // found to introduce it.
    std::map<QString, QByteArray> members;
    for (const TrustedDevice &device : DeviceRecords::list(*db, *keys))
        members[device.publicId] = device.rawBytes;
    // Only the logs of revoked devices some log introduced are read up to
    // their cuts: an id made up is a stranger's log, which costs nothing.
    std::map<QString, uint64_t> cuts = state.revoked();
    for (const auto &[publicId, last] : cuts)
        members.erase(publicId);
    std::erase_if(cuts, [&](const auto &cut) { return !state.revokedKey(cut.first); });
    const auto introduces =
        [keys, address = data.account.address](
            const RemoteFetch::Record &first,
            const std::map<QString, QByteArray> &introducers) -> std::optional<QByteArray> {
        try {
            return SyncRecord::openIntroduction(
                       first.bytes, *keys,
                       SyncRecord::Place{
                           .address = address, .deviceId = first.deviceId, .sequence = 1},
                       [&](const QString &introducer) -> std::optional<QByteArray> {
                           const auto found = introducers.find(introducer);
                           return found == introducers.end() ? std::nullopt
                                                             : std::optional(found->second);
                       })
                .device.rawBytes;
        } catch (const SyncError &) {
            return std::nullopt;
        } catch (const AccountError &) {
            return std::nullopt;
        }
    };
    const auto fetchFrom = [&](const SyncState::Server &server) {
        return RemoteFetch{.url = server.reach,
                           .address = data.account.address,
                           .deviceId = data.deviceId,
                           .publicKey = data.publicKey,
                           .devicePublicKey = devicePublicKey,
                           .sameRecord = sameRecord(),
                           .push = {},
                           .pull = true,
                           .applied = cursors,
                           .stopBy = std::chrono::steady_clock::now() + timeLimit() * 7 / 10,
                           .tidyBefore = std::nullopt,
                           .members = members,
                           .cuts = cuts,
                           .introduces = introduces,
                           .proofs = {},
                           .checkedProofs = state.checkedProofs()};
    };

    // First what the other devices wrote, from every server at once, each on
    // its own thread: renewed keys among it are adopted (which seals this
    // device's waiting records again with them) before anything of this
    // device's is written. A revoked device reads too, for the records
    // that may show its revocation not to count; it writes nothing.
    std::vector<BoundedRun<RemoteFetch::Result>> reads;
    reads.reserve(servers.size());
    const auto readUntil = deadline();
    for (const SyncState::Server &server : servers)
        reads.emplace_back([fetch = fetchFrom(server)] { return fetch.run(); });
    // The servers read to their end, where this device's records go next.
    std::vector<size_t> readInFull;
    TakenNow takenNow;
    {
        const SyncJournal::Replaying replaying;
        const RelaxedWrites relaxed(*db);
        for (size_t i = 0; i < servers.size(); ++i) {
            const SyncState::Server &server = servers[i];
            RemoteResult remote{.origin = server.origin, .result = {}};
            try {
                RemoteFetch::Result fetched = reads[i].wait(readUntil);
                MergeOutcome outcome;
                QString error;
                bool forkFound = false;
                std::vector<RemoteFetch::Record> records = std::move(fetched.records);
                // Renewed keys end one merge; once adopted, the records after
                // them are merged with them.
                for (int renewals = 0;; ++renewals) {
                    Merge merge(_session, data.account.address, takenNow, std::move(outcome));
                    merge.run(records);
                    outcome = merge.outcome();
                    forkFound = forkFound || merge.forkFound();
                    if (!merge.renewal() || renewals == kMaxRenewalsPerSync) {
                        error = merge.error();
                        if (error.isEmpty() && merge.renewal())
                            error = RemoteFetch::renewalsWaitMessage();
                        break;
                    }
                    adoptRenewal(_session, *merge.renewal());
                    const std::map<QString, uint64_t> applied = state.cursors();
                    std::erase_if(records, [&](const RemoteFetch::Record &record) {
                        const auto cursor = applied.find(record.deviceId);
                        return cursor != applied.end() && record.sequence <= cursor->second;
                    });
                }
                // A log with two chains, met in it or proved on the server:
                // settled before anything more is taken or written.
                if (weighProofs(fetched.proofsRead) || forkFound)
                    settleAgain();
                if (isRevoked())
                    remote.result = RemoteResultValue_Err{.field0 = revokedMessage()};
                else if (!error.isEmpty())
                    remote.result = RemoteResultValue_Err{.field0 = error};
                else if (!fetched.complete)
                    remote.result =
                        RemoteResultValue_Err{.field0 = RemoteFetch::notReadInFullMessage()};
                else
                    remote.result = RemoteResultValue_Ok{.field0 = std::move(outcome)};
                if (fetched.complete)
                    readInFull.push_back(i);
                if (includeFiles && !isRevoked())
                    queueFiles(server);
            } catch (const SyncError &e) {
                remote.result = RemoteResultValue_Err{.field0 = e.message()};
            } catch (const AccountError &e) {
                remote.result = RemoteResultValue_Err{.field0 = e.message()};
            }
            result.remotes.push_back(std::move(remote));
        }
    }
    if (isRevoked()) {
        for (RemoteResult &remote : result.remotes)
            remote.result = RemoteResultValue_Err{.field0 = revokedMessage()};
        return result;
    }
    if (_onlyAfterCleanReads && std::ranges::any_of(result.remotes, [](const RemoteResult &remote) {
            return !remote.result.is<RemoteResultValue_Ok>();
        }))
        return result;
    // Keys a revoked device made or holds a share of, or that left a folder
    // of this device's with its old key: renewed here, kept as retired, and
    // the new ones handed to every device that stays, before anything below
    // goes out. Should the renewal fail, nothing does.
    if (renewalOwed())
        _session.renewKeys();

    // Then this device's records, to the servers read to their end (what a
    // server not read in full still holds may be renewed keys).
    // Each write with the last record it was given.
    std::vector<std::tuple<size_t, uint64_t, BoundedRun<RemoteFetch::Result>>> writes;
    const auto writeUntil = deadline();
    for (const size_t i : readInFull) {
        const SyncState::Server &server = servers[i];
        RemoteFetch fetch = fetchFrom(server);
        fetch.push = state.logAfter(server.pushed);
        fetch.pull = false;
        for (auto &[name, bytes] : state.proofs())
            if (!state.proofSent(server.id, name))
                fetch.proofs.emplace_back(name, std::move(bytes));
        fetch.stopBy = std::chrono::steady_clock::now() + timeLimit() * 7 / 10;
        // A write of ours younger than the longest we allow may still be
        // under way on a thread given up on.
        if (SyncSessions::untidied(_session, server.origin.url))
            fetch.tidyBefore = QDateTime::currentDateTimeUtc().addMSecs(-timeLimit().count());
        if (fetch.push.empty() && !fetch.tidyBefore && fetch.proofs.empty())
            continue;
        const uint64_t last = fetch.push.empty() ? 0 : fetch.push.back().first;
        writes.emplace_back(i, last, [fetch = std::move(fetch)] { return fetch.run(); });
    }
    // The first place of this device's log where a push met another record
    // signed by this device.
    std::optional<uint64_t> doubled;
    for (auto &[i, last, write] : writes) {
        const SyncState::Server &server = servers[i];
        try {
            const RemoteFetch::Result written = write.wait(writeUntil);
            if (written.tidied)
                SyncSessions::tidied(_session, server.origin.url);
            if (!written.proofsWritten.empty() || written.anotherRecordProof) {
                AccountDatabase::Transaction transaction(*db);
                if (written.anotherRecordProof)
                    state.keepProof(written.anotherRecordProof->first,
                                    written.anotherRecordProof->second);
                for (const QString &name : written.proofsWritten)
                    state.markProofSent(server.id, name);
                transaction.commit();
            }
            if (written.pushedTo > server.pushed) {
                AccountDatabase::Transaction transaction(*db);
                state.setPushed(server.id, written.pushedTo);
                transaction.commit();
            }
            if (written.anotherRecordAt) {
                doubled =
                    std::min(doubled.value_or(*written.anotherRecordAt), *written.anotherRecordAt);
                result.remotes[i].result =
                    RemoteResultValue_Err{.field0 = RemoteFetch::anotherComputerMessage()};
            }
            if (written.pushedTo < last && result.remotes[i].result.is<RemoteResultValue_Ok>())
                result.remotes[i].result =
                    RemoteResultValue_Err{.field0 = RemoteFetch::partlySentMessage()};
        } catch (const SyncError &e) {
            if (result.remotes[i].result.is<RemoteResultValue_Ok>())
                result.remotes[i].result =
                    RemoteResultValue_Err{.field0 = RemoteFetch::notSentMessage(e.message())};
        } catch (const AccountError &e) {
            if (result.remotes[i].result.is<RemoteResultValue_Ok>())
                result.remotes[i].result =
                    RemoteResultValue_Err{.field0 = RemoteFetch::notSentMessage(e.message())};
        }
    }
    // This device's key is used on two computers: it counts itself revoked
    // before that place, as every other device that meets both records
    // counts it, and writes nothing more. The other record stands.
    if (doubled) {
        {
            AccountDatabase::Transaction transaction(*db);
            state.markDoubled(data.deviceId, *doubled);
            transaction.commit();
        }
        settleAgain();
        if (isRevoked())
            for (RemoteResult &remote : result.remotes)
                remote.result = RemoteResultValue_Err{.field0 = revokedMessage()};
    }
    return result;
}

bool SyncEngine::weighProofs(const std::vector<std::pair<QString, QByteArray>> &proofs) {
    if (proofs.empty())
        return false;
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    const AccountData data = _session.accountData();
    // The key each log is signed with: a member's, a revoked device's kept
    // one, or this device's own.
    std::map<QString, QByteArray> deviceKeys;
    for (const TrustedDevice &device : DeviceRecords::list(*db, *keys))
        deviceKeys[device.publicId] = device.rawBytes;
    for (const auto &[publicId, last] : state.revoked())
        if (const std::optional<QByteArray> key = state.revokedKey(publicId))
            deviceKeys.try_emplace(publicId, *key);
    deviceKeys[data.deviceId] =
        IdentityKeys::load(*db, *keys, QLatin1String(IdentityKeys::kDevice)).publicKey();
    bool held = false;
    AccountDatabase::Transaction transaction(*db);
    for (const auto &[name, bytes] : proofs) {
        // Checked once, whatever the outcome: one that does not hold (made
        // up, damaged, or two sealings of one record) is passed over.
        state.markProofChecked(name);
        const std::optional<ForkProof> proof = ForkProof::decode(name, bytes);
        if (!proof)
            continue;
        const auto key = deviceKeys.find(proof->deviceId);
        if (key == deviceKeys.end() || !proof->holds(data.account.address, *keys, key->second))
            continue;
        state.markDoubled(proof->deviceId, proof->place());
        state.keepProof(name, bytes);
        held = true;
    }
    transaction.commit();
    return held;
}

void SyncEngine::settleAgain() {
    const SyncJournal::Replaying replaying;
    TakenNow takenNow;
    Merge(_session, _session.accountData().account.address, takenNow).run({});
}

void SyncEngine::queueFiles(const SyncState::Server &server) {
    ServerFiles(_session).queue(server.reach);
}

void SyncEngine::addServer(const Origin &origin) {
    ServerUrl::check(origin.url);
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    if (state.server(origin.url))
        throw AccountError(QStringLiteral(CORELIB_SERVER_ALREADY_ADDED));
    BoundedRun<bool>([url = origin.url] {
        SyncTransport::open(url)->check();
        return true;
    }).wait(deadline());
    AccountDatabase::Transaction transaction(*db);
    SyncJournal(_session, *db, *keys).begin();
    state.addServer(origin);
    transaction.commit();
}

void SyncEngine::removeServer(const Origin &origin, bool deleteAccountData) {
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    const std::optional<SyncState::Server> server = state.server(origin.url);
    if (!server)
        throw AccountError(QStringLiteral("The account has no server with this address."));
    if (deleteAccountData)
        BoundedRun<bool>([url = server->reach, address = _session.account().address] {
            SyncTransport::open(url)->remove(RemoteLayout::account(address));
            return true;
        }).wait(deadline());
    AccountDatabase::Transaction transaction(*db);
    state.removeServer(server->id);
    transaction.commit();
}

} // namespace tvmcore
