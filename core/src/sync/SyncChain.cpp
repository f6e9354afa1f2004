#include "sync/SyncEngine.h"
#include "sync/SyncMerge.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/DeviceRecords.h"
#include "account/IdentityKeys.h"
#include "sync/ForkProof.h"
#include "sync/SyncError.h"

// Each log's chain: a record that does not fit after the one before it, or
// at a place already taken, shows its device's key used on two computers.
namespace tvmcore {

// A record at a place of a log already taken: signed by that log's
// device and saying something else than the record taken there (not
// merely sealed with other keys), it shows that device's key used on
// two computers. One that does not verify or open is no one's.
void SyncMerge::weighTaken(const RemoteFetch::Record &record) {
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
void SyncMerge::forked(const QString &deviceId, uint64_t place, const QByteArray &first,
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

std::optional<SyncMerge::Known> SyncMerge::knownAt(
    const QString &deviceId, uint64_t place,
    const std::map<std::pair<QString, uint64_t>, const RemoteFetch::Record *> &byPlace) {
    const SyncRecord::Place at{.address = _address, .deviceId = deviceId, .sequence = place};
    if (const auto applied = _identities.find({deviceId, place}); applied != _identities.end()) {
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
void SyncMerge::finish(const std::vector<RemoteFetch::Record> &records) {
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
bool SyncMerge::chains(
    const RemoteFetch::Record &record, const QByteArray &identity,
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

} // namespace tvmcore
