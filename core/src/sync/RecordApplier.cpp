/*
 * Merges decrypted sync records into the local account database, one record per call to apply(),
 * which picks a handler by the record's kind. Handlers for secrets, folders, the account name and
 * the password compare the record's stamp with the version stored in SyncState, while device
 * records follow rules of their own that use no clock. Between calls the object carries three
 * things: a cached folder list, the secrets' changes grouped by folder, and the conflicts found.
 * The last two reach the caller only through trackedInto() and takeConflicts(), so both have to be
 * called after the records are applied; changes to folders and devices go straight into the
 * caller's `tracked`.
 */
#include "sync/RecordApplier.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/PendingPassword.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "eventlog/FolderEventLog.h"
#include "ffi/codec/ValueCodec.h"
#include "folders/AccountFolders.h"
#include "secrets/SecretEditor.h"
#include "secrets/SecretStore.h"
#include "sync/SyncClock.h"
#include "sync/SyncError.h"
#include "sync/SyncRecord.h"
#include "sync/SyncState.h"

#include <QDateTime>

#include <utility>

namespace tvmcore {
namespace {

// Where the secret lies on this device now, which may differ from the folder a record names;
// nothing when there is no row for it.
std::optional<QUuid> whereIs(AccountDatabase &db, const QUuid &secretId) {
    SqlStatement query(db.handle(), "SELECT folder_id FROM secrets WHERE id = ?1");
    query.bind(1, AccountKeyring::idText(secretId));
    return query.step() ? std::optional(QUuid(query.text(0))) : std::nullopt;
}

// Only folders with the role 'user' count, so any other folder reads as absent. The callers here
// use just the presence of a value, not the flags in it.
std::optional<uint64_t> folderFlags(AccountDatabase &db, const QUuid &folderId) {
    SqlStatement query(db.handle(), "SELECT flags FROM folders WHERE id = ?1 AND role = 'user'");
    query.bind(1, AccountKeyring::idText(folderId));
    return query.step() ? std::optional(uint64_t(query.integer(0))) : std::nullopt;
}

SyncError undecodable() {
    return SyncError(QStringLiteral("A record on the server holds a secret this version of the "
                                    "app cannot read."));
}

// Whether the writer of a version made on `seen` had not seen `other`. A
// writer's version is never older than one it saw, so one made on an older
// version had not; one made on the same or a newer one is taken as seen
// (nothing tells that apart from one seen through a third device), and so
// is one made where nothing says what it was made on.
bool missed(const std::optional<SyncStamp> &seen, const SyncStamp &other) {
    // Made on clock 5, a version missed one of clock 7; made on clock 7, or with nothing noted, it
    // did not.
    return seen && *seen < other;
}

// Decodes both halves of a secret before anything is written. A malformed record surfaces as a
// SyncError, the type that callers of apply() are told to expect, instead of a WireError.
SecretStore::Entry entryOf(const SyncRecord &record) {
    try {
        WireReader reader(reinterpret_cast<const uint8_t *>(record.meta.data()),
                          record.meta.size());
        SecretMeta meta = tvm::wire::read<SecretMeta>(reader);
        // Bytes left over after a complete read mean the metadata holds something this code does
        // not know, so the record is refused rather than read in part.
        if (!reader.atEnd())
            throw undecodable();
        return SecretStore::Entry{.meta = std::move(meta),
                                  .record = SecretRecord::decode(record.body)};
    } catch (const WireError &) {
        throw undecodable();
    }
}

} // namespace

// Appends to the folder's list through _folderAt, which maps a folder to its position in
// _folderChanges. The two must change together: entries are only ever added at the end, and
// trackedInto() clears both at once, so a stored position stays valid.
void RecordApplier::track(const QUuid &folderId, TrackedFolderChange change) {
    const auto at = _folderAt.constFind(folderId);
    if (at != _folderAt.cend()) {
        _folderChanges[*at].second.push_back(std::move(change));
        return;
    }
    // The size before the append is the position the new entry will get: 0 for the first folder, 1
    // for the second. Swapping these two statements would store a position one too high.
    _folderAt.insert(folderId, _folderChanges.size());
    _folderChanges.emplace_back(folderId, std::vector<TrackedFolderChange>{std::move(change)});
}

std::vector<SyncConflict> RecordApplier::takeConflicts() {
    return std::exchange(_conflicts, {});
}

void RecordApplier::trackedInto(TrackedChanges &tracked) {
    for (auto &[folderId, changes] : _folderChanges) {
        std::vector<TrackedFolderChange> all;
        // The insert below puts a whole list under the folder, so changes already in `tracked` are
        // copied first and the new ones follow them, which keeps the order in which they happened.
        if (const auto *earlier = tracked.folders.value(folderId))
            all = *earlier;
        all.insert(all.end(), std::make_move_iterator(changes.begin()),
                   std::make_move_iterator(changes.end()));
        tracked.folders.insert(folderId, std::move(all));
    }
    _folderChanges.clear();
    _folderAt.clear();
}

const std::vector<Summary> &RecordApplier::folders() {
    if (!_folders)
        _folders = _session.folders();
    // The reference holds only until folderPut() or folderDelete() resets the cache, so copy
    // whatever is needed beyond that.
    return *_folders;
}

// Compares clocks first and device ids on a tie, so devices that see the same two versions choose
// the same one: (7, "b") beats (7, "a") and (6, "z"). An equal pair does not win, and an entity
// without a version loses to anything. Tombstones take part like other versions, which is how a
// deletion holds off older records.
bool RecordApplier::wins(const QString &entity, uint64_t clock, const QString &deviceId) const {
    const auto db = _session.database();
    const std::optional<SyncState::Version> current =
        SyncState(*db, *_session.keyring()).version(entity);
    return !current || std::pair(clock, deviceId) > std::pair(current->clock, current->deviceId);
}

void RecordApplier::remember(const QString &entity, uint64_t clock, const QString &deviceId,
                             bool deleted, const std::optional<SyncStamp> &seen) {
    const auto db = _session.database();
    AccountDatabase::Transaction transaction(*db);
    SyncState state(*db, *_session.keyring());
    state.setVersion(
        entity,
        SyncState::Version{.clock = clock, .deviceId = deviceId, .deleted = deleted, .seen = seen});
    transaction.commit();
}

// The result counts changes for the caller; 0 covers a lost record as well as one that matched
// what is here already. An exception from a handler passes through unchanged.
uint64_t RecordApplier::apply(const SyncRecord &record, const QString &deviceId,
                              TrackedChanges &tracked) {
    switch (record.kind) {
    case SyncRecord::Kind::SecretPut:
        return secretPut(record, deviceId);
    case SyncRecord::Kind::SecretDelete:
        return secretDelete(record, deviceId);
    case SyncRecord::Kind::FolderPut:
        return folderPut(record, deviceId, tracked);
    case SyncRecord::Kind::FolderDelete:
        return folderDelete(record, deviceId, tracked);
    case SyncRecord::Kind::AccountName:
        return accountName(record, deviceId);
    case SyncRecord::Kind::DeviceTrusted:
    case SyncRecord::Kind::DeviceIntroduced:
        return deviceTrusted(record, tracked);
    case SyncRecord::Kind::DeviceRevoked:
        return deviceRevoked(record, tracked);
    case SyncRecord::Kind::KeysRenewed:
        return 0; // the sync adopts them between merges (SyncEngine)
    case SyncRecord::Kind::PasswordChanged:
        return passwordChanged(record, deviceId);
    }
    // Reached when the kind matches no case above; such a record counts as no change.
    return 0;
}

uint64_t RecordApplier::secretPut(const SyncRecord &record, const QString &deviceId) {
    const auto db = _session.database();
    const auto keys = _session.keyring();
    const QString entity = SyncState::secretEntity(record.secretId);
    const std::optional<QUuid> from = whereIs(*db, record.secretId);
    std::optional<SecretStore::Entry> after;
    // Decoding comes before the comparison of versions, so an unreadable record throws even if it
    // would have lost. The optional is there because replicate() takes an empty one to mean a
    // deletion, as in secretDelete().
    after.emplace(entryOf(record));
    const SyncStamp incoming{.clock = record.clock, .deviceId = deviceId};
    const std::optional<SyncState::Version> current = SyncState(*db, *keys).version(entity);

    // An edit its deleter had not seen undoes the deletion, whichever is
    // later: nothing the person changed is lost to a deletion made without it.
    const bool undoesDelete =
        current && current->deleted &&
        (missed(record.seen, current->stamp()) || missed(current->seen, incoming));
    // The record loses here unless it undoes a deletion. With a deletion of clock 9 made on
    // version 4, an arriving edit of clock 6 is older but still goes on, since its deleter had
    // only seen 4.
    if (current && !(current->stamp() < incoming) && !undoesDelete) {
        // The other version stays in this folder's history, under the winner.
        if (from == record.folderId && !current->deleted) {
            SecretStore store(*db, *keys);
            const std::optional<SecretStore::Entry> kept = store.load(*from, record.secretId);
            if (kept) {
                AccountDatabase::Transaction transaction(*db);
                FolderEventLog log(*db, *keys);
                // The losing version is logged first, and its commit is the one a conflict points
                // to, because that is the version the person would otherwise not find.
                const QString commit =
                    log.secretUpdated(*from, record.secretId, record.meta, record.body);
                const SecureBuffer meta = SecretStore::encodeMeta(kept->meta);
                const SecureBuffer body = kept->record.encode();
                // Logging the stored version again puts it on top, so the folder's newest entry
                // for this secret matches what the secrets table holds.
                log.secretUpdated(*from, record.secretId, meta.view(), body.view());
                transaction.commit();
                // The version here was made without this one.
                if (missed(current->seen, incoming))
                    _conflicts.push_back(SyncConflict{.folderId = *from,
                                                      .secretId = record.secretId,
                                                      .kind = SyncConflictKind::concurrentEdit,
                                                      .commit = commit,
                                                      .deviceId = deviceId});
            }
        }
        return 0;
    }
    // Without its folder the secret cannot be stored. The folder's tombstone, left by
    // folderDelete(), tells a folder deleted here from one never received: the first drops the
    // record quietly, the second is an error. Both exits come before any write.
    if (!folderFlags(*db, record.folderId)) {
        const std::optional<SyncState::Version> folder =
            SyncState(*db, *keys).version(SyncState::folderEntity(record.folderId));
        if (folder && folder->deleted)
            return 0; // its folder is gone here for good
        throw SyncError(QStringLiteral("A record on the server belongs to a folder this device "
                                       "does not have."));
    }
    // Spans the history entry, the new content and the new version, so that none of them is kept
    // without the others.
    AccountDatabase::Transaction transaction(*db);
    // The version this edit replaces unseen is kept in the history first,
    // where the person can open it.
    std::optional<SyncConflict> conflict;
    // This branch needs a live version and undoesDelete a deleted one, so at most one conflict
    // comes out of a record.
    if (current && !current->deleted && from && missed(record.seen, current->stamp())) {
        const std::optional<SecretStore::Entry> replaced =
            SecretStore(*db, *keys).load(*from, record.secretId);
        if (replaced) {
            const SecureBuffer meta = SecretStore::encodeMeta(replaced->meta);
            const SecureBuffer body = replaced->record.encode();
            // Logged in the folder the secret lies in now, even if the record moves it elsewhere,
            // because that is the folder the replaced version belonged to.
            conflict = SyncConflict{
                .folderId = *from,
                .secretId = record.secretId,
                .kind = SyncConflictKind::concurrentEdit,
                .commit = FolderEventLog(*db, *keys)
                              .secretUpdated(*from, record.secretId, meta.view(), body.view()),
                .deviceId = deviceId};
        }
    } else if (undoesDelete) {
        // No commit is given, as a deletion has no content to open. The folder is the record's,
        // where the secret is about to reappear.
        conflict = SyncConflict{.folderId = record.folderId,
                                .secretId = record.secretId,
                                .kind = SyncConflictKind::deleteUndone,
                                .deviceId = deviceId};
    }
    const SecretEditor::Encoded encoded(record.meta, record.body);
    SecretEditor(_session, folders())
        .replicate(
            from, record.folderId, record.secretId, after,
            [&] {
                // Stores the record's own stamp even when it is older than the deletion it undoes.
                // A device that gets the edit first and the deletion second keeps that same stamp
                // in secretDelete(), so both orders end alike.
                SyncState(*db, *keys)
                    .setVersion(entity, SyncState::Version{.clock = record.clock,
                                                           .deviceId = deviceId,
                                                           .deleted = false,
                                                           .seen = record.seen});
            },
            &encoded);
    transaction.commit();
    // Held back until the commit has succeeded, so a conflict never names a history entry that was
    // not kept.
    if (conflict)
        _conflicts.push_back(std::move(*conflict));
    // A move shows as a deletion in the old folder and a creation in the new one, since changes
    // are tracked per folder; it still counts as one change in the result.
    if (from && *from != record.folderId) {
        track(*from, TrackedFolderChange_Deleted{.field0 = record.secretId});
        track(record.folderId, TrackedFolderChange_Created{.field0 = record.secretId});
    } else if (from) {
        track(record.folderId, TrackedFolderChange_Updated{.field0 = record.secretId});
    } else {
        track(record.folderId, TrackedFolderChange_Created{.field0 = record.secretId});
    }
    return 1;
}

uint64_t RecordApplier::secretDelete(const SyncRecord &record, const QString &deviceId) {
    const QString entity = SyncState::secretEntity(record.secretId);
    const auto db = _session.database();
    const auto keys = _session.keyring();
    const std::optional<QUuid> from = whereIs(*db, record.secretId);
    const std::optional<SyncState::Version> current = SyncState(*db, *keys).version(entity);
    // A deletion made without the version here loses to it, whichever is
    // later (see secretPut): the secret stays, and the person hears of it.
    if (current && !current->deleted && missed(record.seen, current->stamp())) {
        if (from)
            _conflicts.push_back(SyncConflict{.folderId = *from,
                                              .secretId = record.secretId,
                                              .kind = SyncConflictKind::deleteUndone,
                                              .deviceId = deviceId});
        return 0;
    }
    if (!wins(entity, record.clock, deviceId))
        return 0;
    // The tombstone is stored even though there is nothing to remove. Otherwise an older put of
    // this secret, read later from another device's log, would find no version and bring it back.
    if (!from) {
        remember(entity, record.clock, deviceId, true, record.seen);
        return 0;
    }
    // Removes the secret from the folder it lies in here, whatever folder the record names. The
    // callback lets the tombstone be written as part of the same edit.
    SecretEditor(_session, folders()).replicate(from, *from, record.secretId, std::nullopt, [&] {
        SyncState state(*db, *keys);
        state.setVersion(entity, SyncState::Version{.clock = record.clock,
                                                    .deviceId = deviceId,
                                                    .deleted = true,
                                                    .seen = record.seen});
    });
    track(*from, TrackedFolderChange_Deleted{.field0 = record.secretId});
    return 1;
}

uint64_t RecordApplier::folderPut(const SyncRecord &record, const QString &deviceId,
                                  TrackedChanges &tracked) {
    const QString entity = SyncState::folderEntity(record.folderId);
    if (!wins(entity, record.clock, deviceId))
        return 0;
    const auto db = _session.database();
    const auto keys = _session.keyring();
    const Summary &incoming = record.folder;
    // A copy, not a pointer into the list, because the cache is dropped right after the loop while
    // the old name and flags are needed to the end.
    std::optional<Summary> existing;
    for (const Summary &folder : folders())
        if (folder.id == incoming.id)
            existing = folder;
    // Dropped before the write rather than after it, so that even if the transaction fails the
    // next folders() reads from the session again.
    _folders.reset();
    {
        AccountDatabase::Transaction transaction(*db);
        if (!existing) {
            FolderTable::insertReplica(*db, *keys, incoming, record.wrappedKey);
            tracked.account.push_back(TrackedAccountChange_FolderCreated{.field0 = incoming.id});
        } else if (existing->name != incoming.name || existing->flags != incoming.flags) {
            const QString id = AccountKeyring::idText(incoming.id);
            SqlStatement update(db->handle(),
                                "UPDATE folders SET name = ?1, flags = ?2 WHERE id = ?3");
            update.bind(1, keys->seal(SealedFields::kFolderName, id, {}, incoming.name.toUtf8()))
                .bind(2, int64_t(incoming.flags))
                .bind(3, id)
                .run();
            // Starts from the local summary, so whatever else it holds keeps this device's values;
            // only the name and flags come from the record.
            Summary changed = *existing;
            changed.name = incoming.name;
            changed.flags = incoming.flags;
            FolderEventLog log(*db, *keys);
            // A rename and a change of flags are separate events, so one record can add two
            // entries to the log while it is tracked as a single update.
            if (existing->name != incoming.name)
                log.folderRenamed(changed);
            if (existing->flags != incoming.flags)
                log.folderFlagsChanged(changed);
            tracked.account.push_back(TrackedAccountChange_FolderUpdated{.field0 = incoming.id});
        }
        // The version moves forward even when name and flags were equal already; an older record
        // arriving later must still lose to this one.
        SyncState state(*db, *keys);
        state.setVersion(
            entity,
            SyncState::Version{.clock = record.clock, .deviceId = deviceId, .deleted = false});
        transaction.commit();
    }
    return existing && existing->name == incoming.name && existing->flags == incoming.flags ? 0 : 1;
}

uint64_t RecordApplier::folderDelete(const SyncRecord &record, const QString &deviceId,
                                     TrackedChanges &tracked) {
    const QString entity = SyncState::folderEntity(record.folderId);
    if (!wins(entity, record.clock, deviceId))
        return 0;
    const auto db = _session.database();
    uint64_t changes = 0;
    if (folderFlags(*db, record.folderId)) {
        // The cached list would still name the folder once it is removed.
        _folders.reset();
        AccountFolders(_session).remove(record.folderId);
        tracked.account.push_back(TrackedAccountChange_FolderDeleted{.field0 = record.folderId});
        changes = 1;
    }
    // Also done when the folder was not here: secretPut() relies on this tombstone to drop records
    // of the folder's secrets instead of throwing.
    remember(entity, record.clock, deviceId, true);
    return changes;
}

uint64_t RecordApplier::accountName(const SyncRecord &record, const QString &deviceId) {
    const QString entity = SyncState::accountNameEntity();
    if (!wins(entity, record.clock, deviceId))
        return 0;
    const bool changed = _session.account().name != record.name;
    if (changed)
        _session.rename(record.name);
    // Remembered even when the name was the same. If clock 8 brings the name already in use, a
    // different name of clock 6 read afterwards must not replace it.
    remember(entity, record.clock, deviceId, false);
    return changed ? 1 : 0;
}

uint64_t RecordApplier::passwordChanged(const SyncRecord &record, const QString &deviceId) {
    const QString entity = SyncState::accountPasswordEntity();
    if (!wins(entity, record.clock, deviceId))
        return 0;
    const auto db = _session.database();
    const auto keys = _session.keyring();
    // Version and offer are kept together. With the version alone stored, the same record would
    // lose to itself the next time and the offer would never be made.
    AccountDatabase::Transaction transaction(*db);
    SyncState(*db, *keys)
        .setVersion(entity, SyncState::Version{.clock = record.clock, .deviceId = deviceId});
    // `arrived` is the time of applying it on this device, while `clock` is the writer's own and
    // orders it against other password changes.
    PendingPassword::keep(
        *db, *keys,
        PendingPassword::Offer{
            .deviceId = deviceId,
            .clock = record.clock,
            .arrived = QDateTime::fromMSecsSinceEpoch(SyncClock::nowMs(), Qt::UTC),
            .verifier =
                PasswordVerifier{.kdf = record.passwordKdf, .check = record.passwordCheck}});
    transaction.commit();
    // Nothing of the account changed; the application asks for the offer.
    return 0;
}

uint64_t RecordApplier::deviceTrusted(const SyncRecord &record, TrackedChanges &tracked) {
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    const TrustedDevice &device = record.device;
    // The id has to follow from the device's raw bytes, so a record cannot list one device under
    // the id of another.
    if (device.publicId != DeviceRecords::publicIdOf(device.rawBytes))
        throw SyncError(QStringLiteral("A record on the server describes a device wrongly."));
    // A revocation is final whichever record comes first: no clock is compared, and a device once
    // revoked is not inserted again.
    if (state.revokedAfter(device.publicId))
        return 0;
    // A device already listed keeps its present entry, so repeated introductions by several
    // devices count as one.
    for (const TrustedDevice &known : DeviceRecords::list(*db, *keys))
        if (known.publicId == device.publicId)
            return 0;
    AccountDatabase::Transaction transaction(*db);
    DeviceRecords::insert(*db, *keys, device);
    transaction.commit();
    tracked.device.push_back(TrackedDeviceChange_Trusted{.field0 = device.publicId});
    return 1;
}

uint64_t RecordApplier::deviceRevoked(const SyncRecord &record, TrackedChanges &tracked) {
    const auto db = _session.database();
    const auto keys = _session.keyring();
    SyncState state(*db, *keys);
    // The lowest last sequence stands, whatever the order of arrival. With 12 stored, a record
    // saying 15 or 12 changes nothing, while one saying 9 goes through and cuts the device's log
    // shorter.
    if (const std::optional<uint64_t> last = state.revokedAfter(record.publicId);
        last && *last <= record.lastSequence)
        return 0;
    AccountDatabase::Transaction transaction(*db);
    // This device's own revocation takes a separate path from that of the others, but it is
    // tracked and counted in the same way.
    if (record.publicId == _session.accountData().deviceId)
        state.markRevoked(record.publicId, record.lastSequence);
    else
        state.revoke(record.publicId, record.lastSequence);
    transaction.commit();
    tracked.device.push_back(TrackedDeviceChange_Revoked{.field0 = record.publicId});
    return 1;
}

} // namespace tvmcore
