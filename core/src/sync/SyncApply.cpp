#include "sync/SyncMerge.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/DeviceRecords.h"
#include "search/AccountSearch.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// The apply stage of a merge: the records of each log taken in order, the
// account-wide ones at once and the secrets' opened on worker threads.
namespace tvmcore {

// `carried`: what merges of the same records before this one changed;
// `takenNow`: what they took.
SyncMerge::SyncMerge(AccountSession &session, const QString &address, TakenNow &takenNow,
                     MergeOutcome carried)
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
void SyncMerge::run(const std::vector<RemoteFetch::Record> &records) {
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

void SyncMerge::applyAll(const std::vector<RemoteFetch::Record> &records) {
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

// Account-wide records are applied at once, the secrets' kept for later.
// A revoked device whose introduction is not read yet has no key here:
// its records up to its cut are left unread (neither refused nor done)
// until a sync reads the introduction; those past it are refused.
void SyncMerge::take(const RemoteFetch::Record &record,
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

const std::optional<uint64_t> &SyncMerge::revokedAfter(const QString &deviceId) {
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
bool SyncMerge::waits(const RemoteFetch::Record &record, const SyncRecord &opened) {
    if (waiting(record))
        return true;
    if (opened.clock <= _latestTaken)
        return false;
    _waitingFrom.emplace(record.deviceId, record.sequence);
    fail(record, SyncEngine::clockAheadMessage());
    return true;
}

bool SyncMerge::waiting(const RemoteFetch::Record &record) const {
    const auto from = _waitingFrom.find(record.deviceId);
    return from != _waitingFrom.end() && from->second <= record.sequence;
}

// Records of a revoked device past its revocation are refused quietly,
// but for a revocation that counts all the same (two revocations that
// cut each other off both count).
bool SyncMerge::admit(const RemoteFetch::Record &record) {
    const std::optional<uint64_t> &last = revokedAfter(record.deviceId);
    if (last && record.sequence > *last &&
        !_countedPlaces.contains({record.deviceId, record.sequence})) {
        _done[record.deviceId].insert(record.sequence);
        return false;
    }
    return true;
}

// Checks and opens a record; throws SyncError or AccountError.
SyncRecord SyncMerge::open(const RemoteFetch::Record &record) {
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

void SyncMerge::applyOpened(const RemoteFetch::Record &record, const SyncRecord &opened) {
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

void SyncMerge::fail(const RemoteFetch::Record &, const QString &message) {
    if (_error.isEmpty())
        _error = message;
}

} // namespace tvmcore
