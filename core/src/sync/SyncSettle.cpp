#include "sync/SyncMerge.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/DeviceRecords.h"
#include "sync/SyncError.h"

// The settle stage of a merge: who belongs, who is revoked and what of each
// log counts, from the membership records of every log.
namespace tvmcore {

// Membership first: the membership records of every log (introductions,
// revocations, the introducers' records of the devices they brought in)
// are read and settled before any other record is applied.
void SyncMerge::settleMembership(const std::map<QString, SyncMerge::Log> &logs) {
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
                    const SyncRecord opened =
                        SyncRecord::openIntroduction(first.bytes, *_keys, placeOf(first), keyOf);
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
                    if (leading && named != deviceId && !_deviceKeys.contains(named) && ofItsKeys &&
                        !history.newcomers.contains(named)) {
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
        if (place != places.end() && (!introduction.place || place->second < *introduction.place))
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
                _state.noteWrittenBeforeRevoked(false);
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
void SyncMerge::revokeSelf(const std::vector<TrustedDevice> &revokers, uint64_t last) {
    _state.keepRevokers(revokers);
    _state.markRevoked(_self, last);
    _state.noteRevokedHere(true);
    _state.noteWrittenBeforeRevoked(true);
    _selfRevoked = true;
}

// A device's record: trusted here, kept when it was revoked, or as its
// introduction gives it; its id alone when none is known.
TrustedDevice SyncMerge::recordOf(const QString &publicId,
                                  const std::map<QString, TrustedDevice> &newcomers) const {
    for (const TrustedDevice &device : DeviceRecords::list(*_db, *_keys))
        if (device.publicId == publicId)
            return device;
    if (std::optional<TrustedDevice> kept = _state.revokedRecord(publicId))
        return *kept;
    if (const auto found = newcomers.find(publicId); found != newcomers.end())
        return found->second;
    return TrustedDevice{
        .rawBytes = {}, .deviceInfo = QStringLiteral("{}"), .created = {}, .publicId = publicId};
}

} // namespace tvmcore
