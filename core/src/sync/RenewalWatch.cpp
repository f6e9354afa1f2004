/*
 * Keeps, in one versioned meta value, which devices have been read writing under renewed keys and
 * which of their records were refused. begin() replaces the stored value outright, while an
 * instance works on the copy its constructor read: moved() and admits() change that copy, and
 * save() writes it back if something changed. An instance built before begin() still holds the
 * earlier state, so build it afterwards. progress() reads the database again and does not see what
 * an instance has yet to save.
 */
#include "sync/RenewalWatch.h"

#include "account/AccountDatabase.h"
#include "account/AccountKeyring.h"
#include "account/DeviceRecords.h"
#include "account/SqlStatement.h"
#include "ffi/codec/WireError.h"
#include "ffi/codec/WireReader.h"
#include "ffi/codec/WireWriter.h"
#include "sync/SyncState.h"

#include <algorithm>

namespace tvmcore {
namespace {

const QString kRenewalWatch = QStringLiteral("sync_renewal_watch");
constexpr uint8_t kRenewalWatchVersion = 1;

// Sorted by position because progress() lists devices in this order; begin() needs only the ids.
std::vector<QString> trustedIds(const AccountDatabase &db) {
    SqlStatement query(db.handle(), "SELECT public_id FROM devices ORDER BY position");
    std::vector<QString> ids;
    while (query.step())
        ids.push_back(query.text(0));
    return ids;
}

std::set<QString> revokedIds(const AccountDatabase &db) {
    SqlStatement query(db.handle(), "SELECT public_id FROM sync_revoked");
    std::set<QString> ids;
    while (query.step())
        ids.insert(query.text(0));
    return ids;
}

} // namespace

RenewalWatch::RenewalWatch(const AccountDatabase &db) : _state(read(db)) {}

// Fields are read in exactly the order write() puts them, so a change to one needs the same change
// to the other and a new version number. Another version, a WireError or bytes left over each give
// an empty state, never a half-filled one.
RenewalWatch::State RenewalWatch::read(const AccountDatabase &db) {
    const QByteArray bytes = db.meta(kRenewalWatch);
    State state;
    if (bytes.isEmpty())
        return state;
    try {
        WireReader r(bytes);
        if (r.readU8() != kRenewalWatchVersion)
            return {};
        for (uint32_t n = r.readU32(); n > 0; --n)
            state.revokedBefore.insert(r.readText());
        for (uint32_t n = r.readU32(); n > 0; --n)
            state.revoked.push_back(r.readText());
        for (uint32_t n = r.readU32(); n > 0; --n) {
            Device &device = state.devices[r.readText()];
            // The flag says whether a place follows: a device that has not moved has no number
            // stored, which keeps it distinct from one that moved at 0.
            if (r.readBool())
                device.movedAt = r.readU64();
            for (uint32_t k = r.readU32(); k > 0; --k)
                device.refused.insert(r.readU64());
        }
        if (r.remaining() != 0)
            return {};
    } catch (const WireError &) {
        return {};
    }
    return state;
}

void RenewalWatch::write(AccountDatabase &db, const State &state) {
    WireWriter w;
    w.writeU8(kRenewalWatchVersion);
    w.writeU32(uint32_t(state.revokedBefore.size()));
    for (const QString &id : state.revokedBefore)
        w.writeText(id);
    w.writeU32(uint32_t(state.revoked.size()));
    for (const QString &id : state.revoked)
        w.writeText(id);
    w.writeU32(uint32_t(state.devices.size()));
    for (const auto &[id, device] : state.devices) {
        w.writeText(id);
        w.writeBool(device.movedAt.has_value());
        if (device.movedAt)
            w.writeU64(*device.movedAt);
        w.writeU32(uint32_t(device.refused.size()));
        for (const uint64_t sequence : device.refused)
            w.writeU64(sequence);
    }
    db.setMeta(kRenewalWatch, w.bytes());
}

void RenewalWatch::begin(AccountDatabase &db, const QString &self,
                         std::optional<std::pair<QString, uint64_t>> renewer) {
    // The earlier state must be read before write() replaces it, as it tells which revocations are
    // new. With A revoked then and A and B now, `revoked` becomes B alone; a further renewal with
    // no one else revoked finds nothing new and carries B over.
    const State before = read(db);
    State state;
    state.revokedBefore = revokedIds(db);
    state.revokedBefore.erase(self);
    for (const QString &id : state.revokedBefore)
        if (!before.revokedBefore.contains(id))
            state.revoked.push_back(id);
    // Renewed again with no one revoked since (a renewal that reached a
    // revoked device, adopted and renewed once more): still the same story.
    if (state.revoked.empty())
        state.revoked = before.revoked;
    for (const QString &id : trustedIds(db))
        if (id != self)
            state.devices[id] = {};
    // A renewer that is not among the watched devices, such as `self` or one not trusted here, is
    // ignored rather than added.
    if (renewer)
        if (const auto found = state.devices.find(renewer->first); found != state.devices.end())
            found->second.movedAt = renewer->second;
    write(db, state);
}

// False as well for a device that is not watched, so false alone does not mean that it moved.
bool RenewalWatch::pending(const QString &deviceId) const {
    const auto found = _state.devices.find(deviceId);
    return found != _state.devices.end() && !found->second.movedAt;
}

void RenewalWatch::moved(const QString &deviceId, uint64_t sequence) {
    const auto found = _state.devices.find(deviceId);
    if (found == _state.devices.end())
        return;
    std::optional<uint64_t> &movedAt = found->second.movedAt;
    // The lowest place wins, whatever order records are read in: after 7, a record at 5 lowers it
    // to 5, and a later 9 changes nothing.
    if (!movedAt || sequence < *movedAt) {
        movedAt = sequence;
        _changed = true;
    }
}

// A record under the current keys is always taken and also marks the device as moved, so callers
// need no separate call to moved().
bool RenewalWatch::admits(const QString &deviceId, uint64_t sequence,
                          bool sealedWithRetiredKeys) {
    if (!sealedWithRetiredKeys) {
        moved(deviceId, sequence);
        return true;
    }
    const auto found = _state.devices.find(deviceId);
    // Retired keys are still fine for a device that is not watched or has not moved, and up to the
    // place it moved at. With movedAt 5, such a record at 4 is taken and one at 6 is refused.
    if (found == _state.devices.end() || !found->second.movedAt ||
        sequence <= *found->second.movedAt)
        return true;
    // The insert stands left of the || so that it runs even when _changed is already true. Meeting
    // the same refused record again adds nothing and causes no write.
    _changed = found->second.refused.insert(sequence).second || _changed;
    return false;
}

void RenewalWatch::save(AccountDatabase &db) {
    if (!_changed)
        return;
    write(db, _state);
    _changed = false;
}

KeyRenewalProgress RenewalWatch::progress(AccountDatabase &db, const AccountKeyring &keys,
                                          const QString &self) {
    const State state = read(db);
    KeyRenewalProgress progress;
    if (state.devices.empty() && state.revoked.empty())
        return progress;
    // Each revoked id is looked up first as a full device record, then as a bare key, which gives
    // an entry with empty device info and no creation date.
    const SyncState sync(db, keys);
    // A revoked id that no log introduced was never a device.
    for (const QString &id : state.revoked)
        if (std::optional<TrustedDevice> record = sync.revokedRecord(id))
            progress.revoked.push_back(std::move(*record));
        else if (const std::optional<QByteArray> key = sync.revokedKey(id))
            progress.revoked.push_back(TrustedDevice{.rawBytes = *key,
                                                     .deviceInfo = QStringLiteral("{}"),
                                                     .created = {},
                                                     .publicId = id});
    // Only the devices still trusted, in the order they joined.
    for (const QString &id : trustedIds(db)) {
        // A device trusted only after the renewal has no entry in the state and is left out, as it
        // was never awaited.
        const auto found = state.devices.find(id);
        if (id == self || found == state.devices.end())
            continue;
        progress.devices.push_back(
            DeviceKeyRenewal{.publicId = id,
                             .moved = found->second.movedAt.has_value(),
                             .refusedRecords = uint64_t(found->second.refused.size())});
    }
    return progress;
}

} // namespace tvmcore
