/*
 * Turns changes made on this device into signed records of its own log, kept in the sync_outbox
 * table. The change methods build a SyncRecord while active() allows it and pass it to write,
 * which adds the clock, the sequence and the links to earlier records, then seals and stores it.
 * Two thread-local values steer this from outside: one switches logging off, the other replaces
 * the clock. Beside these, begin fills a new log from the account as it stands, resealQueued seals
 * waiting records with adopted keys, and startAfresh replaces a log that came from another device.
 */
#include "sync/SyncJournal.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "account/SqlStatement.h"
#include "crypto/SigningKey.h"
#include "secrets/SecretStore.h"
#include "sync/KeyShare.h"
#include "sync/SyncError.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"

#include <algorithm>
#include <limits>
#include <map>

namespace tvmcore {
namespace {

// A depth rather than a flag, so that guards can nest: with two alive it is 2, and when the inner
// one ends it is 1 and logging stays off.
thread_local int replaying = 0;
// The clock of the change being logged on this thread; 0 for a fresh one.
thread_local uint64_t writtenAt = 0;

// The hash of this device's record at `sequence`: kept when it was written,
// else read from the log itself (written before heads were kept).
QByteArray ownHash(AccountDatabase &db, const AccountKeyring &keys, const SigningKey &deviceKey,
                   const SyncRecord::Place &place) {
    // The kept head serves only at exactly the sequence asked for. Both ways hash the place and
    // the record's identity, not its sealed bytes, so they agree for the same record.
    const SyncState state(db, keys);
    if (const std::optional<SyncState::Taken> kept = state.taken(place.deviceId);
        kept && kept->sequence == place.sequence)
        return SyncRecord::hashOf(place, kept->identity);
    SqlStatement query(db.handle(), "SELECT record FROM sync_outbox WHERE sequence = ?1");
    query.bind(1, int64_t(place.sequence));
    if (query.step()) {
        try {
            return SyncRecord::hashOf(
                place,
                SyncRecord::open(query.blob(0), keys, deviceKey.publicKey(), place).identity());
        } catch (const SyncError &) {
        }
    }
    // A missing record and one that does not open both end here, since going on would leave the
    // next record without its link. By then write has already set the entity's new version, so the
    // caller's transaction has to be rolled back.
    throw AccountError(QStringLiteral("This device's sync log is damaged: its last change "
                                      "could not be read."));
}

// What a membership record names of the other logs: where this device
// stands in each, as taken, or as a pairing hand-over gave it before any
// record of that log was read here.
std::vector<SyncRecord::Head> headsOf(const SyncState &state, const QString &address,
                                      const QString &self) {
    std::map<QString, std::pair<uint64_t, QByteArray>> heads = state.heads(address);
    // An anchor is used where no head was taken, or where the head lies behind it: head 5 with
    // anchor 9 names 9, head 12 with anchor 9 stays at 12.
    for (const auto &[deviceId, anchor] : state.anchors())
        if (const auto taken = heads.find(deviceId);
            taken == heads.end() || taken->second.first < anchor.first)
            heads.insert_or_assign(deviceId, anchor);
    // This device's own log is not one of the others; write links it through the record's prev.
    heads.erase(self);
    std::vector<SyncRecord::Head> named;
    // The map runs in order of device id, so past kMaxHeads logs it is those with the greatest ids
    // that go unnamed.
    for (const auto &[deviceId, head] : heads) {
        if (named.size() == size_t(SyncRecord::kMaxHeads))
            break;
        named.push_back({.deviceId = deviceId, .sequence = head.first, .hash = head.second});
    }
    return named;
}

} // namespace

SyncJournal::Replaying::Replaying() {
    ++replaying;
}

SyncJournal::Replaying::~Replaying() {
    --replaying;
}

// The outer clock is put back at the end, so guards nest. A guard made with 0 gives fresh clocks
// again, even inside one that set a clock.
SyncJournal::WrittenAt::WrittenAt(uint64_t clock) : _outer(writtenAt) {
    writtenAt = clock;
}

SyncJournal::WrittenAt::~WrittenAt() {
    writtenAt = _outer;
}

bool SyncJournal::active() const {
    return replaying == 0 && SyncState(_db, _keys).isLogging();
}

// False as well for a folder that has no row or is not a user folder. A secret's deletion must
// therefore be logged while its folder's row still exists, or secretDeleted drops it.
bool SyncJournal::syncs(const QUuid &folderId) const {
    SqlStatement query(_db.handle(), "SELECT flags FROM folders WHERE id = ?1 AND role = 'user'");
    query.bind(1, AccountKeyring::idText(folderId));
    return query.step() && (uint64_t(query.integer(0)) & FolderFlags::NoSync) == 0;
}

// The order of steps matters here: the older version is read before it is replaced, the record is
// complete before it is sealed, and the state about this log is updated from the sealed record. An
// empty `entity` means that no version is kept.
void SyncJournal::write(SyncRecord &record, const QString &entity, bool deleted) {
    SyncState state(_db, _keys);
    const QString deviceId = _session.accountData().deviceId;
    // Under a WrittenAt guard the given clock is used as it is and tick is not called.
    record.clock = writtenAt != 0 ? writtenAt : state.tick();
    if (!entity.isEmpty()) {
        // What this device had of a secret is what its change was made on:
        // another device tells by it whether this change saw its own.
        if (record.isFolderScoped())
            if (const std::optional<SyncState::Version> had = state.version(entity))
                record.seen = had->stamp();
        // Must come after `seen` was taken from the older version, or the record would name itself
        // as the change it was made on.
        state.setVersion(entity, SyncState::Version{.clock = record.clock,
                                                    .deviceId = deviceId,
                                                    .deleted = deleted,
                                                    .seen = record.seen});
    }
    const uint64_t sequence = state.lastSequence() + 1;
    if (!_deviceKey)
        _deviceKey.emplace(IdentityKeys::load(_db, _keys, QLatin1String(IdentityKeys::kDevice)));
    const QString address = _session.account().address;
    const SyncRecord::Place place{.address = address, .deviceId = deviceId, .sequence = sequence};
    // Links the log into a chain: record 1 has an empty prev, record 8 carries the hash of record
    // 7 at place 7.
    record.prev =
        sequence == 1
            ? QByteArray()
            : ownHash(_db, _keys, *_deviceKey,
                      {.address = address, .deviceId = deviceId, .sequence = sequence - 1});
    if (SyncRecord::isMembership(record.kind))
        record.heads = headsOf(state, address, deviceId);
    // Everything the record says, from clock to heads, has to be set by now; a field changed later
    // would not be in the sealed bytes.
    const QByteArray bytes = record.seal(_keys, *_deviceKey, place);
    // Keeping the identity here lets the next write find this record's hash in ownHash without
    // opening the stored bytes.
    state.setTaken(deviceId, sequence, record.identity());
    const QString scope = record.scopeFolder().isNull()
                              ? QStringLiteral("account")
                              : AccountKeyring::idText(record.scopeFolder());
    // No sequence is passed, while the bytes were sealed for lastSequence() + 1; so no other
    // record may be appended between that call and this one.
    state.append(bytes);
    state.know(deviceId, sequence, scope);
}

// A move from syncing folder A to a no-sync folder B logs a deletion in A. A move to a syncing B
// logs just the put in B: the version is kept by the secret's id alone, so no deletion in A goes
// with it.
void SyncJournal::secretPut(const QUuid &folderId, const QUuid &secretId, QByteArrayView meta,
                            QByteArrayView body, const std::optional<QUuid> &from) {
    if (!active())
        return;
    if (!syncs(folderId)) {
        // Moved out of sight of the servers: gone, as far as they know.
        if (from && *from != folderId)
            secretDeleted(*from, secretId);
        return;
    }
    SyncRecord record;
    record.kind = SyncRecord::Kind::SecretPut;
    record.folderId = folderId;
    record.secretId = secretId;
    record.meta = meta;
    record.body = body;
    write(record, SyncState::secretEntity(secretId), false);
}

void SyncJournal::secretDeleted(const QUuid &folderId, const QUuid &secretId) {
    if (!active() || !syncs(folderId))
        return;
    SyncRecord record;
    record.kind = SyncRecord::Kind::SecretDelete;
    record.folderId = folderId;
    record.secretId = secretId;
    write(record, SyncState::secretEntity(secretId), true);
}

void SyncJournal::folderPut(const Summary &folder) {
    if (!active() || (folder.flags & FolderFlags::NoSync))
        return;
    // The wrapped key is not taken from the summary but from the folder's row, so the row must be
    // stored before this call; without it nothing is logged.
    SqlStatement query(_db.handle(), "SELECT wrapped_key FROM folders WHERE id = ?1");
    query.bind(1, AccountKeyring::idText(folder.id));
    if (!query.step())
        return;
    SyncRecord record;
    record.kind = SyncRecord::Kind::FolderPut;
    record.folderId = folder.id;
    record.folder = folder;
    record.wrappedKey = query.blob(0);
    write(record, SyncState::folderEntity(folder.id), false);
}

// Does not ask syncs(), so a deletion is logged even when the folder's row is already gone, and
// for a no-sync folder too.
void SyncJournal::folderDeleted(const QUuid &folderId) {
    if (!active())
        return;
    SyncRecord record;
    record.kind = SyncRecord::Kind::FolderDelete;
    record.folderId = folderId;
    write(record, SyncState::folderEntity(folderId), true);
}

void SyncJournal::accountRenamed(const QString &name) {
    if (!active())
        return;
    SyncRecord record;
    record.kind = SyncRecord::Kind::AccountName;
    record.name = name;
    write(record, SyncState::accountNameEntity(), false);
}

// Passed on with an empty entity: write keeps no version of it and leaves `seen` unset.
void SyncJournal::deviceTrusted(const TrustedDevice &device) {
    if (!active())
        return;
    SyncRecord record;
    record.kind = SyncRecord::Kind::DeviceTrusted;
    record.device = device;
    write(record, {}, false);
}

void SyncJournal::deviceRevoked(const QString &publicId, uint64_t lastSequence) {
    if (!active())
        return;
    SyncRecord record;
    record.kind = SyncRecord::Kind::DeviceRevoked;
    record.publicId = publicId;
    record.lastSequence = lastSequence;
    write(record, {}, false);
}

void SyncJournal::keysRenewed(const QByteArray &keyId, const AccountKeyring &next,
                              std::vector<std::pair<QUuid, QByteArray>> folders) {
    SyncState state(_db, _keys);
    const std::map<QString, uint64_t> revoked = state.revoked();
    const QString self = _session.accountData().deviceId;
    // This one set is both kept as the holders of the new keys and used to choose who gets a share
    // below, so the two agree. With devices A (this one), B and a revoked C it is A and B, and a
    // share is made for B.
    std::set<QString> holders{self};
    for (const TrustedDevice &device : DeviceRecords::list(_db, _keys))
        if (device.publicId != self && !revoked.contains(device.publicId))
            holders.insert(device.publicId);
    // Renewed here, in the transaction that renews: whatever was owed is paid.
    state.keepKeyHolders(keyId, holders);
    // There is no record of the renewal yet, hence sequence 0, which stays when nothing is logged.
    // Once the record is written, the last line of this method puts its real sequence in place.
    state.keepRenewer(keyId, {.writer = self, .sequence = 0});
    state.setRenewalOwed(false);
    if (!active())
        return;
    SyncRecord record;
    record.kind = SyncRecord::Kind::KeysRenewed;
    record.keyId = keyId;
    record.cipher = next.accountCipher();
    const SecureBuffer accountKey = next.copyAccountKey();
    for (const TrustedDevice &device : DeviceRecords::list(_db, _keys))
        if (holders.contains(device.publicId) && device.publicId != self)
            record.shares.push_back(
                SyncRecord::Share{.publicId = device.publicId,
                                  .sealed = KeyShare::seal(device.rawBytes, accountKey)});
    for (auto &[folderId, wrapped] : folders)
        record.folderKeys.push_back(SyncRecord::FolderKey{
            .folderId = folderId,
            .cipher = next.folderCipher(folderId).value_or(next.accountCipher()),
            .wrapped = std::move(wrapped)});
    write(record, {}, false);
    state.keepRenewer(keyId, {.writer = self, .sequence = state.lastSequence()});
}

void SyncJournal::deviceIntroduced(const TrustedDevice &device, const QString &introducer,
                                   const QByteArray &endorsement) {
    if (!active())
        return;
    SyncRecord record;
    record.kind = SyncRecord::Kind::DeviceIntroduced;
    record.device = device;
    record.publicId = introducer;
    record.endorsement = endorsement;
    write(record, {}, false);
}

void SyncJournal::resealQueued(const AccountKeyring &next) {
    // The account's own values are sealed with `next` by now; the log's
    // records still with the keys they were written with.
    const SyncState state(_db, next);
    const std::vector<SyncState::Server> servers = state.servers();
    // Without servers the minimum below would stay at the largest number.
    if (servers.empty())
        return;
    // The server furthest behind decides: with 12 and 9 pushed, the records from 10 on are sealed
    // again, although the first server already has 10 to 12.
    uint64_t onEveryServer = std::numeric_limits<uint64_t>::max();
    for (const SyncState::Server &server : servers)
        onEveryServer = std::min(onEveryServer, server.pushed);
    const std::vector<std::pair<uint64_t, QByteArray>> queued = state.logAfter(onEveryServer);
    const SigningKey deviceKey =
        IdentityKeys::load(_db, next, QLatin1String(IdentityKeys::kDevice));
    const QByteArray publicKey = deviceKey.publicKey();
    const QString address = _session.account().address;
    const QString deviceId = _session.accountData().deviceId;
    // Sealed again in order; a renewal of this device's own drops what
    // came before it.
    std::vector<std::pair<uint64_t, QByteArray>> resealed;
    for (const auto &[sequence, bytes] : queued) {
        const SyncRecord::Place place{
            .address = address, .deviceId = deviceId, .sequence = sequence};
        std::optional<SyncRecord> record;
        try {
            record.emplace(SyncRecord::open(bytes, _keys, publicKey, place));
        } catch (const SyncError &) {
            continue; // a folder gone here since: its key is nowhere now
        }
        // Example: with 10, 11 and 12 queued and 11 a renewal, the new bytes of 10 are dropped, 11
        // is left alone and only 12 is replaced.
        if (record->kind == SyncRecord::Kind::KeysRenewed) {
            resealed.clear();
            continue;
        }
        // Skipping a record leaves its row in the outbox with the bytes it had; it does not remove
        // it.
        if (record->isFolderScoped() && !next.hasFolder(record->folderId))
            continue;
        // The wrapped folder key is part of what the record carries, so sealing the record again
        // is not enough: the key inside must open with the new account key too.
        if (record->kind == SyncRecord::Kind::FolderPut) {
            // The folder's key as the adopted keys hold it; a folder they
            // lack keeps the key it had, wrapped with the new account key.
            std::optional<QByteArray> wrapped = next.wrappedFolderKey(record->folderId);
            if (!wrapped)
                wrapped = next.rewrapFolderKey(_keys, record->folderId, record->wrappedKey);
            if (!wrapped)
                continue;
            record->wrappedKey = std::move(*wrapped);
        }
        resealed.emplace_back(sequence, record->seal(next, deviceKey, place));
    }
    // Written after the loop because a later renewal can still take back earlier results. The
    // sequence stays the same, as each record is sealed for its place.
    SqlStatement update(_db.handle(), "UPDATE sync_outbox SET record = ?1 WHERE sequence = ?2");
    for (const auto &[sequence, bytes] : resealed)
        update.bind(1, bytes).bind(2, int64_t(sequence)).run();
}

void SyncJournal::startAfresh(AccountDatabase &db, const AccountKeyring &keys,
                              const QString &address, const SigningKey &deviceKey,
                              const TrustedDevice &device, const QString &exporter) {
    SyncState state(db, keys);
    // What every server holds of the exporting device's log is applied here
    // already; anything past it is read from the servers should it come.
    const std::vector<SyncState::Server> servers = state.servers();
    if (!exporter.isEmpty()) {
        // No servers means that nothing is held everywhere, so 0 and not the largest number. Then
        // no head is looked up, the exporter's taken place is forgotten and its rows in sync_known
        // above 0 all go.
        uint64_t onEveryServer = servers.empty() ? 0 : std::numeric_limits<uint64_t>::max();
        for (const SyncState::Server &server : servers)
            onEveryServer = std::min(onEveryServer, server.pushed);
        // The applied place is only moved forward: with 12 applied and 9 on every server it stays
        // at 12.
        if (onEveryServer > state.applied(exporter))
            state.setApplied(exporter, onEveryServer);
        // The exporting device's log is taken here up to there: its head
        // is its record at that place, so that the next one must name it.
        std::optional<QByteArray> head;
        if (onEveryServer > 0) {
            // This reads the exporter's log from the outbox, so it must run before the outbox is
            // emptied below. The exporter's key comes from the device list; if it is not listed
            // there, no head is found.
            SqlStatement query(db.handle(), "SELECT record FROM sync_outbox WHERE sequence = ?1");
            query.bind(1, int64_t(onEveryServer));
            for (const TrustedDevice &known : DeviceRecords::list(db, keys))
                if (known.publicId == exporter && query.step()) {
                    try {
                        head = SyncRecord::open(query.blob(0), keys, known.rawBytes,
                                                {.address = address,
                                                 .deviceId = exporter,
                                                 .sequence = onEveryServer})
                                   .identity();
                    } catch (const SyncError &) {
                    }
                }
        }
        // Without a readable record at that place, the old head is forgotten rather than left
        // standing for a different sequence.
        if (head)
            state.setTaken(exporter, onEveryServer, *head);
        else
            state.forgetTaken(exporter);
        // Example: the archive knew the exporter's records up to 15 and every server has 12, so 13
        // to 15 are forgotten here.
        SqlStatement(db.handle(), "DELETE FROM sync_known WHERE device_id = ?1 AND sequence > ?2")
            .bind(1, exporter)
            .bind(2, int64_t(onEveryServer))
            .run();
    }
    SqlStatement(db.handle(), "DELETE FROM sync_outbox").run();
    // These counts belonged to the exporter's log. A server left at 12 would be taken to have the
    // first twelve records of the new log already.
    for (const SyncState::Server &server : servers)
        state.setPushed(server.id, 0);
    if (!state.isLogging())
        return;
    // Signed by this device alone, as the first record of any log that
    // starts here: the devices that trust it check its records with it.
    SyncRecord record;
    // Built by hand because this method is static and has no journal to call write on. The
    // thread's Replaying and WrittenAt guards therefore have no effect here, and prev stays empty.
    record.kind = SyncRecord::Kind::DeviceTrusted;
    record.device = device;
    record.clock = state.tick();
    const uint64_t sequence = state.lastSequence() + 1;
    // Nothing was written in this log before: it begins here.
    const SyncRecord::Place place{
        .address = address, .deviceId = device.publicId, .sequence = sequence};
    // Gathered after the exporter's place was set or forgotten above, so that the record names
    // where that log now stands here.
    record.heads = headsOf(state, address, device.publicId);
    state.append(record.seal(keys, deviceKey, place));
    state.setTaken(device.publicId, sequence, record.identity());
    state.know(device.publicId, sequence, QStringLiteral("account"));
}

// Each secret passes through secretPut, so its checks hold here as well: nothing is logged for a
// no-sync folder or during a replay. An entry that does not load is left out and the rest go on.
void SyncJournal::folderContents(const QUuid &folderId) {
    SecretStore store(_db, _keys);
    SqlStatement query(_db.handle(), "SELECT id FROM secrets WHERE folder_id = ?1");
    query.bind(1, AccountKeyring::idText(folderId));
    while (query.step()) {
        const QUuid secretId(query.text(0));
        const std::optional<SecretStore::Entry> entry = store.load(folderId, secretId);
        if (!entry)
            continue;
        const SecureBuffer meta = SecretStore::encodeMeta(entry->meta);
        const SecureBuffer body = entry->record.encode();
        secretPut(folderId, secretId, meta.view(), body.view());
    }
}

void SyncJournal::begin() {
    SyncState state(_db, _keys);
    if (state.isLogging())
        return;
    // Must come before the calls below: each of them asks active(), which is false until logging
    // has started.
    state.startLogging();
    // During a replay the log counts as started, but the account's present content is not written,
    // since active() would drop every record of it.
    if (replaying != 0)
        return;
    // The device that starts the log introduces itself first, so that
    // every other device can check its records.
    const std::vector<TrustedDevice> devices = DeviceRecords::list(_db, _keys);
    const QString self = _session.accountData().deviceId;
    // Two passes over the same list, because this device may stand anywhere in it and has to be
    // written before the others.
    for (const TrustedDevice &device : devices)
        if (device.publicId == self)
            deviceTrusted(device);
    for (const TrustedDevice &device : devices)
        if (device.publicId != self)
            deviceTrusted(device);
    accountRenamed(_session.account().name);
    // Each folder's record, with its wrapped key, goes before its secrets, so a reader going
    // through the log in order has the key when the secrets come.
    for (const Summary &folder : FolderTable::list(_db, _keys, FolderTable::Role::User)) {
        if (folder.flags & FolderFlags::NoSync)
            continue;
        folderPut(folder);
        folderContents(folder.id);
    }
}

} // namespace tvmcore
