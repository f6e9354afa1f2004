/*
 * Holds what one device remembers between syncs, in the account database: its clock and own
 * outgoing log, how far other devices' logs were applied, entity versions, membership facts and
 * servers. Some of it has tables of its own; the rest are meta entries whose key is a prefix plus
 * an id, so one prefix query lists a kind. Server records, device records, taken heads and anchors
 * are sealed with the account keys and bound to the id, and where it matters the place, they are
 * filed under. Revoking moves a device out of the devices table but keeps its record and key, so
 * that unrevoke can put it back when a later settlement lifts the revocation.
 */
#include "sync/SyncState.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/DeviceRecords.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "ffi/codec/ValueCodec.h"
#include "sync/ServerUrl.h"
#include "sync/SyncClock.h"
#include "sync/SyncRecord.h"

#include <QDateTime>
#include <QtEndian>

namespace tvmcore {
namespace {

// A non-empty value means on; startLogging writes "1" and nothing here turns it off again.
const QString kLogging = QStringLiteral("sync_logging");
// The last clock given out or observed, 8 bytes, little-endian. A value of another length reads as
// 0.
const QString kClock = QStringLiteral("sync_clock");
// A revoked device's public signing key, after the prefix its public id.
const QString kRevokedKey = QStringLiteral("sync_revoked_key:");
// After the prefix a device's public id: its introducer's public id, and
// after a space the introducer's record of it (0 while unknown).
const QString kIntroducedBy = QStringLiteral("sync_introduced_by:");
// After the prefix the writer's public id, a colon and the sequence: the
// revoked device's public id, a space and its last accepted sequence.
const QString kRevocation = QStringLiteral("sync_revocation:");
// After the prefix a key id in hex: the public ids of its holders, each followed by a space.
const QString kKeyHolders = QStringLiteral("sync_key_holders:");
// After the prefix a key id in hex: the writer's public id, a space and the sequence of its
// record, in decimal.
const QString kKeyRenewer = QStringLiteral("sync_key_renewer:");
// "1" while a renewal is owed; "0" or no entry at all means none is.
const QString kRenewalOwed = QStringLiteral("sync_renewal_owed");
// After the prefix a revoked device's public id: its device record as it
// was, sealed as the devices table seals it.
const QString kRevokedRecord = QStringLiteral("sync_revoked_record:");
// After the prefix a device's public id: when a record of its log was last
// applied here, milliseconds since the epoch (8 bytes, little-endian).
const QString kSeen = QStringLiteral("sync_seen:");
// After the prefix the public id of a device whose revocation of this one
// counts, as the last settlement here decided: its device record, sealed as
// the devices table seals it.
const QString kRevokedBy = QStringLiteral("sync_revoked_by:");
// The last sequence of this device's log when it learnt of its own
// revocation, in decimal.
const QString kWrittenBeforeRevoked = QStringLiteral("sync_written_before_revoked");
// After the prefix a revoked device's public id: the public ids of the
// writers of its revocations that count, separated by spaces.
const QString kRevokedWhom = QStringLiteral("sync_revoked_whom:");
// After the prefix a device's public id: the place of the last record taken
// from its log (8 bytes, little-endian), then what that record says, sealed
// with the account key and bound to the device and the place.
const QString kTaken = QStringLiteral("sync_taken:");
// After the prefix a device's public id: the first place of its log where
// two different signed records were met, in decimal.
const QString kDoubled = QStringLiteral("sync_doubled:");
// After the prefix a device's public id: the place of the last record taken
// from its log (8 bytes, little-endian), then that record's bytes as its
// server held them (sealed and signed already).
const QString kHeadRecord = QStringLiteral("sync_head_record:");
// After the prefix a device's public id: a place of its log (8 bytes,
// little-endian) and the hash a pairing hand-over gave for it, sealed with
// the account key and bound to the device and the place.
const QString kAnchor = QStringLiteral("sync_anchor:");
// After the prefix a proof's file name (ForkProof): "1" once checked here.
const QString kProofChecked = QStringLiteral("sync_proof_checked:");
// After the prefix a proof's file name: the proof, which held here.
const QString kProof = QStringLiteral("sync_proof:");
// After the prefix a server's row id, a colon and a proof's file name: "1"
// once the proof is on that server.
const QString kProofSent = QStringLiteral("sync_proof_sent:");

// A server's record: its name and the address with its login, sealed with
// the account key and bound to its row.
void writeServer(AccountDatabase &db, const AccountKeyring &keys, int64_t id,
                 const Origin &origin) {
    // The row must exist already, since its id goes into the sealing. Only the record column is
    // written, so a renamed server keeps its pushed sequence.
    WireWriter record;
    tvm::wire::write(record, origin);
    SqlStatement update(db.handle(), "UPDATE servers SET record = ?1 WHERE id = ?2");
    update.bind(1, keys.seal(SealedFields::kServerRecord, QString::number(id), {}, record.bytes()))
        .bind(2, id)
        .run();
}

// Goes into the sealing of taken heads and anchors: place 12 gives "taken:12". An entry opens only
// with the place it was sealed for, so changing this text would make the entries already stored
// unreadable.
QString takenBinding(uint64_t sequence) {
    return QStringLiteral("taken:") + QString::number(sequence);
}

// A device record sealed as the devices table seals it, with the keys of
// now or, sealed before they were renewed, retired ones.
std::optional<TrustedDevice> openDeviceRecord(const AccountKeyring &keys, const QString &publicId,
                                              const QByteArray &sealed) {
    // A keyring that does not fit, bytes that do not parse and a record naming another id than the
    // one it is filed under all give none instead of throwing, so the next keyring can be tried.
    const auto openWith = [&](const AccountKeyring &with) -> std::optional<TrustedDevice> {
        try {
            const SecureBuffer plain = with.open(SealedFields::kDeviceRecord, publicId, {}, sealed);
            WireReader reader(plain.data(), qsizetype(plain.size()));
            TrustedDevice device = tvm::wire::read<TrustedDevice>(reader);
            if (device.publicId == publicId)
                return device;
        } catch (const AccountError &) {
        } catch (const WireError &) {
        }
        return std::nullopt;
    };
    // The keys of now come first, as what was sealed since the last renewal opens with them at
    // once.
    if (std::optional<TrustedDevice> device = openWith(keys))
        return device;
    // Entries are not sealed again here when they are read, so one written before a renewal still
    // needs the keys of its time.
    for (const std::shared_ptr<AccountKeyring> &retired : keys.retired())
        if (std::optional<TrustedDevice> device = openWith(*retired))
            return device;
    return std::nullopt;
}

} // namespace

bool SyncState::isLogging() const {
    return !_db.meta(kLogging).isEmpty();
}

void SyncState::startLogging() {
    _db.setMeta(kLogging, QByteArrayLiteral("1"));
}

// Gives the clock for a new change: the time in the upper bits, a counter in the lower 16. At time
// 1000 the value is 65536000; a second call within the same millisecond finds that stored and
// gives 65536001. The result is stored before it is returned, so the next call starts from it.
uint64_t SyncState::tick() {
    const QByteArray stored = _db.meta(kClock);
    // With no clock stored yet, or a value of the wrong length, last is 0 and the time alone
    // decides.
    const uint64_t last = stored.size() == 8 ? qFromLittleEndian<uint64_t>(stored.constData()) : 0;
    const uint64_t now = uint64_t(SyncClock::nowMs()) << 16;
    // A clock beyond what any record may carry (brought in by a copy of
    // this folder) would make every record written here unreadable
    // elsewhere, and would run out: time starts it again. One merely ahead
    // goes on, so that this device's changes keep their order.
    const uint64_t next = last < SyncRecord::kLastClock ? std::max(now, last + 1) : now;
    storeClock(next);
    return next;
}

// Takes over a clock met elsewhere when it is ahead of this one, so that the next tick comes after
// it and a change made here orders later than what was already seen.
void SyncState::observe(uint64_t clock) {
    const QByteArray stored = _db.meta(kClock);
    const uint64_t last = stored.size() == 8 ? qFromLittleEndian<uint64_t>(stored.constData()) : 0;
    // A clock that is not ahead changes nothing, unless no valid clock is stored yet: then it is
    // written whatever it is. One past latestClock is ignored, so a single record far in the
    // future cannot drag this device's clock along.
    if ((clock <= last && stored.size() == 8) || clock > SyncRecord::latestClock())
        return;
    storeClock(clock);
}

void SyncState::storeClock(uint64_t clock) {
    QByteArray bytes(8, '\0');
    qToLittleEndian<uint64_t>(clock, bytes.data());
    _db.setMeta(kClock, bytes);
}

std::optional<QDateTime> SyncState::lastSeen(const QString &deviceId) const {
    const QByteArray stored = _db.meta(kSeen + deviceId);
    // No entry, or one of the wrong length, means that no record of that device's log is known to
    // have been applied here.
    if (stored.size() != 8)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qFromLittleEndian<qint64>(stored.constData()), Qt::UTC);
}

// Uses the system's own time in plain milliseconds, not the shifted clock of tick, and writes over
// the former value. It may therefore go back when the system time is set back.
void SyncState::seenNow(const QString &deviceId) {
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint64>(QDateTime::currentMSecsSinceEpoch(), bytes.data());
    _db.setMeta(kSeen + deviceId, bytes);
}

// Numbers the record one past the highest in the outbox, so the log starts at 1 and has no gaps.
// The number comes from the rows themselves: were the newest row deleted, its number would be
// given to a different record.
uint64_t SyncState::append(const QByteArray &record) {
    const uint64_t sequence = lastSequence() + 1;
    SqlStatement insert(_db.handle(), "INSERT INTO sync_outbox (sequence, record) VALUES (?1, ?2)");
    insert.bind(1, int64_t(sequence)).bind(2, record).run();
    return sequence;
}

uint64_t SyncState::lastSequence() const {
    // MAX over an empty table is null; COALESCE makes it 0, so that the first record appended gets
    // sequence 1.
    SqlStatement query(_db.handle(), "SELECT COALESCE(MAX(sequence), 0) FROM sync_outbox");
    return query.step() ? uint64_t(query.integer(0)) : 0;
}

// The given sequence itself is left out: 0 gives the whole log, 5 gives the records from 6 on, in
// order.
std::vector<std::pair<uint64_t, QByteArray>> SyncState::logAfter(uint64_t sequence) const {
    SqlStatement query(_db.handle(), "SELECT sequence, record FROM sync_outbox WHERE sequence > "
                                     "?1 ORDER BY sequence");
    query.bind(1, int64_t(sequence));
    std::vector<std::pair<uint64_t, QByteArray>> records;
    while (query.step())
        records.emplace_back(uint64_t(query.integer(0)), query.blob(1));
    return records;
}

// 0 when the device has no cursor yet, which reads the same as nothing of its log applied.
uint64_t SyncState::applied(const QString &deviceId) const {
    SqlStatement query(_db.handle(), "SELECT applied FROM sync_cursors WHERE device_id = ?1");
    query.bind(1, deviceId);
    return query.step() ? uint64_t(query.integer(0)) : 0;
}

// Writes the sequence as given, even when it is lower than the stored one. unrevoke depends on
// that to move a cursor back.
void SyncState::setApplied(const QString &deviceId, uint64_t sequence) {
    SqlStatement update(_db.handle(),
                        "INSERT INTO sync_cursors (device_id, applied) VALUES (?1, ?2) ON "
                        "CONFLICT (device_id) DO UPDATE SET applied = excluded.applied");
    update.bind(1, deviceId).bind(2, int64_t(sequence)).run();
}

std::map<QString, uint64_t> SyncState::cursors() const {
    SqlStatement query(_db.handle(), "SELECT device_id, applied FROM sync_cursors");
    std::map<QString, uint64_t> cursors;
    while (query.step())
        cursors[query.text(0)] = uint64_t(query.integer(1));
    return cursors;
}

void SyncState::know(const QString &deviceId, uint64_t sequence, const QString &scope) {
    SqlStatement insert(_db.handle(), "INSERT OR REPLACE INTO sync_known (device_id, sequence, "
                                      "scope) VALUES (?1, ?2, ?3)");
    insert.bind(1, deviceId).bind(2, int64_t(sequence)).bind(3, scope).run();
}

// Gives only the highest place per device within each scope: places 3 and 7 of one device in one
// scope give 7. That does not mean the places below it are known too.
std::map<QString, std::map<QString, uint64_t>> SyncState::knownByScope() const {
    SqlStatement query(_db.handle(), "SELECT scope, device_id, MAX(sequence) FROM sync_known "
                                     "GROUP BY scope, device_id");
    std::map<QString, std::map<QString, uint64_t>> known;
    while (query.step())
        known[query.text(0)][query.text(1)] = uint64_t(query.integer(2));
    return known;
}

// The prefix keeps secrets, folders and the account's own entries apart, as they share the entity
// column of sync_versions.
QString SyncState::secretEntity(const QUuid &secretId) {
    return QStringLiteral("secret:") + AccountKeyring::idText(secretId);
}

QString SyncState::folderEntity(const QUuid &folderId) {
    return QStringLiteral("folder:") + AccountKeyring::idText(folderId);
}

QString SyncState::accountNameEntity() {
    return QStringLiteral("account:name");
}

QString SyncState::accountPasswordEntity() {
    return QStringLiteral("account:password");
}

// None means that no version was ever set for the entity. A deleted entity still has its row, with
// the deleted flag, so its clock can go on being compared.
std::optional<SyncState::Version> SyncState::version(const QString &entity) const {
    SqlStatement query(_db.handle(), "SELECT clock, device_id, deleted, seen_clock, seen_device "
                                     "FROM sync_versions WHERE entity = ?1");
    query.bind(1, entity);
    if (!query.step())
        return std::nullopt;
    Version version{.clock = uint64_t(query.integer(0)),
                    .deviceId = query.text(1),
                    .deleted = query.integer(2) != 0};
    // The two seen columns are written together, both set or both null, so testing the clock alone
    // is enough.
    if (!query.isNull(3))
        version.seen = SyncStamp{.clock = uint64_t(query.integer(3)), .deviceId = query.text(4)};
    return version;
}

// Replaces the whole row, so a caller that changes one field must pass the others as they were.
void SyncState::setVersion(const QString &entity, const Version &version) {
    SqlStatement update(_db.handle(),
                        "INSERT OR REPLACE INTO sync_versions (entity, clock, device_id, deleted, "
                        "seen_clock, seen_device) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    update.bind(1, entity)
        .bind(2, int64_t(version.clock))
        .bind(3, version.deviceId)
        .bind(4, int64_t(version.deleted ? 1 : 0));
    // A version without a seen stamp writes nulls and so clears one stored before.
    if (version.seen)
        update.bind(5, int64_t(version.seen->clock)).bind(6, version.seen->deviceId);
    else
        update.bindNull(5).bindNull(6);
    update.run();
}

// None and 0 differ: none means the device is not revoked, 0 that it is revoked and no record of
// its log counts.
std::optional<uint64_t> SyncState::revokedAfter(const QString &publicId) const {
    SqlStatement query(_db.handle(), "SELECT last_sequence FROM sync_revoked WHERE public_id = ?1");
    query.bind(1, publicId);
    return query.step() ? std::optional(uint64_t(query.integer(0))) : std::nullopt;
}

std::map<QString, uint64_t> SyncState::revoked() const {
    SqlStatement query(_db.handle(), "SELECT public_id, last_sequence FROM sync_revoked");
    std::map<QString, uint64_t> revoked;
    while (query.step())
        revoked[query.text(0)] = uint64_t(query.integer(1));
    return revoked;
}

std::optional<QByteArray> SyncState::revokedKey(const QString &publicId) const {
    const QByteArray key = _db.meta(kRevokedKey + publicId);
    return key.isEmpty() ? std::nullopt : std::optional(key);
}

// An empty key is not stored, so a record that comes without its key does not wipe out one kept
// earlier.
void SyncState::keepRevokedKey(const QString &publicId, const QByteArray &publicKey) {
    if (!publicKey.isEmpty())
        _db.setMeta(kRevokedKey + publicId, publicKey);
}

// Reads an entry such as "abc 7": introduced by abc, in the record at place 7 of its log. A
// missing entry splits into a single empty part and gives none.
std::optional<SyncState::Introduction> SyncState::introduction(const QString &publicId) const {
    const QList<QByteArray> parts = _db.meta(kIntroducedBy + publicId).split(' ');
    if (parts.size() != 2 || parts[0].isEmpty())
        return std::nullopt;
    // Places start at 1, so 0 stands for unknown; a number that does not parse also comes out as
    // 0.
    const uint64_t place = parts[1].toULongLong();
    return Introduction{.introducer = QString::fromLatin1(parts[0]),
                        .place = place ? std::optional(place) : std::nullopt};
}

std::map<QString, SyncState::Introduction> SyncState::introductions() const {
    std::map<QString, Introduction> all;
    // The prefix holds no LIKE wildcard but '_', matched exactly by the
    // comparison that follows.
    SqlStatement query(_db.handle(), "SELECT key FROM meta WHERE key LIKE ?1 || '%'");
    query.bind(1, kIntroducedBy);
    while (query.step()) {
        const QString key = query.text(0);
        if (!key.startsWith(kIntroducedBy))
            continue;
        const QString publicId = key.mid(kIntroducedBy.size());
        // An entry that does not have the two expected parts is passed over rather than reported.
        if (std::optional<Introduction> known = introduction(publicId))
            all.emplace(publicId, std::move(*known));
    }
    return all;
}

// Names the introducer while the place is still unknown. Naming the same one again changes
// nothing, so a place already found is kept; naming another drops the old place: "abc 7" becomes
// "def 0".
void SyncState::setIntroducer(const QString &publicId, const QString &introducer) {
    const std::optional<Introduction> known = introduction(publicId);
    if (known && known->introducer == introducer)
        return;
    _db.setMeta(kIntroducedBy + publicId, introducer.toLatin1() + " 0");
}

// Keeps the earliest place at which the introducer recorded the device. With 9 stored, 4 replaces
// it and 12 is ignored. A place given for another introducer than the stored one is ignored too;
// setIntroducer has to change the introducer first.
void SyncState::placeIntroduction(const QString &publicId, const QString &introducer,
                                  uint64_t place) {
    const std::optional<Introduction> known = introduction(publicId);
    if (known && (known->introducer != introducer || (known->place && *known->place <= place)))
        return;
    _db.setMeta(kIntroducedBy + publicId, introducer.toLatin1() + ' ' + QByteArray::number(place));
}

// None means nothing was kept for this key. An empty set of holders is written as an empty value
// and so reads back as none as well.
std::optional<std::set<QString>> SyncState::keyHolders(const QByteArray &keyId) const {
    const QByteArray kept = _db.meta(kKeyHolders + QString::fromLatin1(keyId.toHex()));
    if (kept.isEmpty())
        return std::nullopt;
    std::set<QString> holders;
    // The space after the last id leaves an empty part at the end, which is skipped.
    for (const QByteArray &id : kept.split(' '))
        if (!id.isEmpty())
            holders.insert(QString::fromLatin1(id));
    return holders;
}

void SyncState::keepKeyHolders(const QByteArray &keyId, const std::set<QString> &holders) {
    QByteArray kept;
    for (const QString &id : holders)
        kept += id.toLatin1() + ' ';
    _db.setMeta(kKeyHolders + QString::fromLatin1(keyId.toHex()), kept);
}

// None when no renewer was kept for this key or its entry does not have exactly two parts.
std::optional<SyncState::Renewer> SyncState::renewer(const QByteArray &keyId) const {
    const QList<QByteArray> parts =
        _db.meta(kKeyRenewer + QString::fromLatin1(keyId.toHex())).split(' ');
    if (parts.size() != 2 || parts[0].isEmpty())
        return std::nullopt;
    return Renewer{.writer = QString::fromLatin1(parts[0]), .sequence = parts[1].toULongLong()};
}

void SyncState::keepRenewer(const QByteArray &keyId, const Renewer &renewer) {
    _db.setMeta(kKeyRenewer + QString::fromLatin1(keyId.toHex()),
                renewer.writer.toLatin1() + ' ' + QByteArray::number(renewer.sequence));
}

bool SyncState::renewalOwed() const {
    return _db.meta(kRenewalOwed) == "1";
}

void SyncState::setRenewalOwed(bool owed) {
    _db.setMeta(kRenewalOwed, owed ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

// The writer and place make up the key, so keeping the same record again only writes over its own
// entry. Device w revoking t after 12, in its record 5, gives a key ending in "w:5" and the value
// "t 12". The ids must hold no colon and no space, or revocations() cannot split them again.
void SyncState::keepRevocation(const Revocation &revocation) {
    _db.setMeta(kRevocation + revocation.writer + QLatin1Char(':') +
                    QString::number(revocation.sequence),
                revocation.target.toLatin1() + ' ' + QByteArray::number(revocation.last));
}

std::vector<SyncState::Revocation> SyncState::revocations() const {
    SqlStatement query(_db.handle(), "SELECT key, value FROM meta WHERE key LIKE ?1");
    query.bind(1, kRevocation + QLatin1Char('%'));
    std::vector<Revocation> found;
    while (query.step()) {
        const QStringList place = query.text(0).mid(kRevocation.size()).split(QLatin1Char(':'));
        const QList<QByteArray> value = query.blob(1).split(' ');
        // An entry that does not split into writer and place, target and last sequence is skipped,
        // and the others are still returned.
        if (place.size() != 2 || value.size() != 2)
            continue;
        found.push_back(Revocation{.writer = place[0],
                                   .sequence = place[1].toULongLong(),
                                   .target = QString::fromLatin1(value[0]),
                                   .last = value[1].toULongLong()});
    }
    return found;
}

// Loosens or lifts a revocation. With a new last sequence only the end moves and the device stays
// revoked; without one the device goes back into the devices table. The cursor is drawn back
// first: applied up to 20 with an old end of 12, it returns to 12, so that 13 and on are read at
// the next sync. A device that is not revoked is left alone.
void SyncState::unrevoke(const QString &publicId, std::optional<uint64_t> last) {
    const std::optional<uint64_t> was = revokedAfter(publicId);
    if (!was)
        return;
    // What was refused past its old end is read again.
    if (applied(publicId) > *was)
        setApplied(publicId, *was);
    // Still revoked, only with another end, so it must not come back among the trusted devices.
    if (last) {
        markRevoked(publicId, *last);
        return;
    }
    SqlStatement(_db.handle(), "DELETE FROM sync_revoked WHERE public_id = ?1")
        .bind(1, publicId)
        .run();
    // The kept record is preferred, as it holds the device's info and date. If there is none or it
    // does not open, the key kept apart is enough to bring the device back with empty info.
    const std::optional<QByteArray> key = revokedKey(publicId);
    const TrustedDevice device =
        revokedRecord(publicId).value_or(TrustedDevice{.rawBytes = key.value_or(QByteArray()),
                                                       .deviceInfo = QStringLiteral("{}"),
                                                       .created = {},
                                                       .publicId = publicId});
    // With no signing key there is nothing to check the device's records against, so its
    // revocation is lifted but no row is added.
    if (device.rawBytes.isEmpty() || device.publicId != publicId)
        return;
    // The row may still be there: markRevoked, unlike revoke, does not take the device out of the
    // table.
    SqlStatement exists(_db.handle(), "SELECT 1 FROM devices WHERE public_id = ?1");
    exists.bind(1, publicId);
    if (!exists.step())
        DeviceRecords::insert(_db, _keys, device);
}

// Stores the key apart from the sealed record too, so that it can still be found when the record
// itself does not open.
void SyncState::keepRevokedRecord(const TrustedDevice &device) {
    keepRevokedKey(device.publicId, device.rawBytes);
    WireWriter record;
    tvm::wire::write(record, device);
    _db.setMeta(kRevokedRecord + device.publicId,
                _keys.seal(SealedFields::kDeviceRecord, device.publicId, {}, record.bytes()));
}

// Kept unsealed, since it is looked up before the account's keys are available. Lifting it deletes
// the entry instead of writing a zero, so it is there only while this device counts as revoked.
void SyncState::noteRevokedHere(bool revoked) {
    if (revoked)
        _db.setMeta(QLatin1String(kRevokedHereMeta), QByteArrayLiteral("1"));
    else
        SqlStatement(_db.handle(), "DELETE FROM meta WHERE key = ?1")
            .bind(1, QLatin1String(kRevokedHereMeta))
            .run();
}

std::optional<uint64_t> SyncState::writtenBeforeRevoked() const {
    bool ok = false;
    // An absent entry fails to parse and gives none; a stored "0" parses, and means the device had
    // written nothing when it learnt of its revocation.
    const uint64_t last = _db.meta(kWrittenBeforeRevoked).toULongLong(&ok);
    return ok ? std::optional(last) : std::nullopt;
}

// The first note stands. Each settlement that finds this device revoked calls this again, and the
// log may have grown since: noted at 40, it stays 40 even when the log reaches 43. Only clearing
// it lets a later revocation note a new end.
void SyncState::noteWrittenBeforeRevoked(bool revoked) {
    if (!revoked)
        SqlStatement(_db.handle(), "DELETE FROM meta WHERE key = ?1")
            .bind(1, kWrittenBeforeRevoked)
            .run();
    else if (!writtenBeforeRevoked())
        _db.setMeta(kWrittenBeforeRevoked, QByteArray::number(lastSequence()));
}

// None both when no record was kept and when neither the present keys nor the retired ones open
// it.
std::optional<TrustedDevice> SyncState::revokedRecord(const QString &publicId) const {
    const QByteArray sealed = _db.meta(kRevokedRecord + publicId);
    if (sealed.isEmpty())
        return std::nullopt;
    return openDeviceRecord(_keys, publicId, sealed);
}

// Replaces the whole list, so that revokers that no longer count disappear. An empty list clears
// it, as happens when this device turns out to belong after all.
void SyncState::keepRevokers(const std::vector<TrustedDevice> &revokers) {
    SqlStatement(_db.handle(), "DELETE FROM meta WHERE key LIKE ?1")
        .bind(1, kRevokedBy + QLatin1Char('%'))
        .run();
    for (const TrustedDevice &device : revokers) {
        WireWriter record;
        tvm::wire::write(record, device);
        _db.setMeta(kRevokedBy + device.publicId,
                    _keys.seal(SealedFields::kDeviceRecord, device.publicId, {}, record.bytes()));
    }
}

std::vector<TrustedDevice> SyncState::revokers() const {
    SqlStatement query(_db.handle(), "SELECT key, value FROM meta WHERE key LIKE ?1 ORDER BY key");
    query.bind(1, kRevokedBy + QLatin1Char('%'));
    std::vector<TrustedDevice> found;
    while (query.step()) {
        const QString publicId = query.text(0).mid(kRevokedBy.size());
        // A revoker whose record does not open is still listed, by its id alone, so the number of
        // revokers stays right.
        found.push_back(openDeviceRecord(_keys, publicId, query.blob(1))
                            .value_or(TrustedDevice{.rawBytes = {},
                                                    .deviceInfo = QStringLiteral("{}"),
                                                    .created = {},
                                                    .publicId = publicId}));
    }
    return found;
}

std::map<QString, std::set<QString>> SyncState::revokedBy() const {
    SqlStatement query(_db.handle(), "SELECT key, value FROM meta WHERE key LIKE ?1");
    query.bind(1, kRevokedWhom + QLatin1Char('%'));
    std::map<QString, std::set<QString>> found;
    while (query.step()) {
        std::set<QString> &writers = found[query.text(0).mid(kRevokedWhom.size())];
        for (const QByteArray &writer : query.blob(1).split(' '))
            if (!writer.isEmpty())
                writers.insert(QString::fromLatin1(writer));
    }
    return found;
}

// Each settlement works out all the writers afresh, so the former entries go first; otherwise a
// target whose revocations stopped counting would keep its old ones.
void SyncState::keepRevokedBy(const std::map<QString, std::set<QString>> &revokedBy) {
    SqlStatement(_db.handle(), "DELETE FROM meta WHERE key LIKE ?1")
        .bind(1, kRevokedWhom + QLatin1Char('%'))
        .run();
    for (const auto &[target, writers] : revokedBy) {
        QByteArray value;
        // The space goes between ids only: writers a and b give "a b".
        for (const QString &writer : writers)
            value += (value.isEmpty() ? "" : " ") + writer.toLatin1();
        _db.setMeta(kRevokedWhom + target, value);
    }
}

std::optional<SyncState::Taken> SyncState::taken(const QString &deviceId) const {
    const QByteArray stored = _db.meta(kTaken + deviceId);
    // The first 8 bytes are the place; with nothing after them there is no sealed part to open.
    if (stored.size() <= 8)
        return std::nullopt;
    const uint64_t sequence = qFromLittleEndian<uint64_t>(stored.constData());
    // A view into stored, not a copy, so stored has to live until the last attempt to open it is
    // done.
    const QByteArrayView sealed = QByteArrayView(stored).sliced(8);
    const auto openWith = [&](const AccountKeyring &with) -> std::optional<Taken> {
        try {
            const SecureBuffer plain =
                with.open(SealedFields::kDeviceRecord, deviceId, takenBinding(sequence), sealed);
            // The place is read unsealed but is also part of the binding, so an entry whose place
            // was altered does not open.
            return Taken{.sequence = sequence,
                         .identity = QByteArray(reinterpret_cast<const char *>(plain.data()),
                                                qsizetype(plain.size()))};
        } catch (const AccountError &) {
            return std::nullopt;
        }
    };
    if (std::optional<Taken> found = openWith(_keys))
        return found;
    // A head taken before the keys were renewed stays sealed with the old ones until the next
    // record of that log is taken.
    for (const std::shared_ptr<AccountKeyring> &retired : _keys.retired())
        if (std::optional<Taken> found = openWith(*retired))
            return found;
    return std::nullopt;
}

// Writes over the head kept before without comparing places. The sequence in front and the one in
// the binding must be the same, or taken() cannot open the entry.
void SyncState::setTaken(const QString &deviceId, uint64_t sequence, const QByteArray &identity) {
    QByteArray stored(8, '\0');
    qToLittleEndian<uint64_t>(sequence, stored.data());
    stored += _keys.seal(SealedFields::kDeviceRecord, deviceId, takenBinding(sequence), identity);
    _db.setMeta(kTaken + deviceId, stored);
}

// Drops only the head; the cursor in sync_cursors stays where it is.
void SyncState::forgetTaken(const QString &deviceId) {
    SqlStatement(_db.handle(), "DELETE FROM meta WHERE key = ?1").bind(1, kTaken + deviceId).run();
}

std::map<QString, std::pair<uint64_t, QByteArray>> SyncState::heads(const QString &address) const {
    // The ids are gathered first, in a block of their own, so that this query is finished before
    // taken() runs its own for each device.
    std::vector<QString> devices;
    {
        SqlStatement query(_db.handle(), "SELECT key FROM meta WHERE key LIKE ?1");
        query.bind(1, kTaken + QLatin1Char('%'));
        while (query.step())
            devices.push_back(query.text(0).mid(kTaken.size()));
    }
    // The hash covers the server's address, so the same head hashes differently for each server.
    // That is why what the record says is stored, and the hash is worked out here for the address
    // asked about.
    std::map<QString, std::pair<uint64_t, QByteArray>> found;
    for (const QString &deviceId : devices)
        if (const std::optional<Taken> head = taken(deviceId))
            found.emplace(deviceId,
                          std::pair(head->sequence, SyncRecord::hashOf({.address = address,
                                                                        .deviceId = deviceId,
                                                                        .sequence = head->sequence},
                                                                       head->identity)));
    return found;
}

std::optional<std::pair<uint64_t, QByteArray>>
SyncState::headRecord(const QString &deviceId) const {
    // The same layout as a taken head, 8 bytes of place and then the content, but returned as
    // stored with nothing opened or checked.
    const QByteArray stored = _db.meta(kHeadRecord + deviceId);
    if (stored.size() <= 8)
        return std::nullopt;
    return std::pair(qFromLittleEndian<uint64_t>(stored.constData()), stored.mid(8));
}

void SyncState::setHeadRecord(const QString &deviceId, uint64_t sequence, const QByteArray &bytes) {
    QByteArray stored(8, '\0');
    qToLittleEndian<uint64_t>(sequence, stored.data());
    _db.setMeta(kHeadRecord + deviceId, stored + bytes);
}

std::map<QString, std::pair<uint64_t, QByteArray>> SyncState::anchors() const {
    // The rows are copied out so that the query has ended before any entry is opened.
    std::vector<std::pair<QString, QByteArray>> rows;
    {
        SqlStatement query(_db.handle(), "SELECT key, value FROM meta WHERE key LIKE ?1");
        query.bind(1, kAnchor + QLatin1Char('%'));
        while (query.step())
            rows.emplace_back(query.text(0).mid(kAnchor.size()), query.blob(1));
    }
    std::map<QString, std::pair<uint64_t, QByteArray>> found;
    for (const auto &[deviceId, stored] : rows) {
        if (stored.size() <= 8)
            continue;
        const uint64_t sequence = qFromLittleEndian<uint64_t>(stored.constData());
        // An anchor that does not open with the present keys is left out, and the rest are still
        // returned.
        try {
            const SecureBuffer plain =
                _keys.open(SealedFields::kDeviceRecord, deviceId, takenBinding(sequence),
                           QByteArrayView(stored).sliced(8));
            found.emplace(
                deviceId,
                std::pair(sequence, QByteArray(reinterpret_cast<const char *>(plain.data()),
                                               qsizetype(plain.size()))));
        } catch (const AccountError &) {
        }
    }
    return found;
}

// Keeps one anchor per device: a new one replaces the old, whichever place is higher.
void SyncState::setAnchor(const QString &deviceId, uint64_t sequence, const QByteArray &hash) {
    QByteArray stored(8, '\0');
    qToLittleEndian<uint64_t>(sequence, stored.data());
    stored += _keys.seal(SealedFields::kDeviceRecord, deviceId, takenBinding(sequence), hash);
    _db.setMeta(kAnchor + deviceId, stored);
}

std::set<QString> SyncState::checkedProofs() const {
    SqlStatement query(_db.handle(), "SELECT key FROM meta WHERE key LIKE ?1");
    query.bind(1, kProofChecked + QLatin1Char('%'));
    std::set<QString> found;
    while (query.step())
        found.insert(query.text(0).mid(kProofChecked.size()));
    return found;
}

void SyncState::markProofChecked(const QString &name) {
    _db.setMeta(kProofChecked + name, QByteArrayLiteral("1"));
}

// Marks the proof as checked as well, so a kept proof is also among the checked ones. The reverse
// need not hold: markProofChecked alone records a check without keeping the bytes.
void SyncState::keepProof(const QString &name, const QByteArray &bytes) {
    _db.setMeta(kProof + name, bytes);
    markProofChecked(name);
}

std::map<QString, QByteArray> SyncState::proofs() const {
    SqlStatement query(_db.handle(), "SELECT key, value FROM meta WHERE key LIKE ?1");
    // The colon ends the prefix, so the entries for checked and sent proofs, which start with the
    // same word, do not match here.
    query.bind(1, kProof + QLatin1Char('%'));
    std::map<QString, QByteArray> found;
    while (query.step())
        found.emplace(query.text(0).mid(kProof.size()), query.blob(1));
    return found;
}

// Noted for each server apart, because a proof that is on one server still has to go to the
// others.
bool SyncState::proofSent(int64_t serverId, const QString &name) const {
    return !_db.meta(kProofSent + QString::number(serverId) + QLatin1Char(':') + name).isEmpty();
}

void SyncState::markProofSent(int64_t serverId, const QString &name) {
    _db.setMeta(kProofSent + QString::number(serverId) + QLatin1Char(':') + name,
                QByteArrayLiteral("1"));
}

std::map<QString, uint64_t> SyncState::doubled() const {
    SqlStatement query(_db.handle(), "SELECT key, value FROM meta WHERE key LIKE ?1");
    query.bind(1, kDoubled + QLatin1Char('%'));
    std::map<QString, uint64_t> found;
    while (query.step()) {
        bool ok = false;
        const uint64_t place = query.blob(1).toULongLong(&ok);
        // Places start at 1, so a 0 or a value that is no number is not taken as a place.
        if (ok && place > 0)
            found.emplace(query.text(0).mid(kDoubled.size()), place);
    }
    return found;
}

// Keeps the earliest place, as the log can count only up to the first doubled one: with 8 stored,
// 5 replaces it and 11 changes nothing.
void SyncState::markDoubled(const QString &deviceId, uint64_t place) {
    const std::map<QString, uint64_t> known = doubled();
    if (const auto was = known.find(deviceId); was != known.end() && was->second <= place)
        return;
    _db.setMeta(kDoubled + deviceId, QByteArray::number(qulonglong(place)));
}

// The record is saved before the row is deleted, since the devices table is where it is read from.
// The other way round, the device's key would be lost: what it wrote up to its end could no longer
// be verified, nor could unrevoke restore it. A device not in the table is only marked, and a
// record kept earlier stays.
void SyncState::revoke(const QString &publicId, uint64_t lastSequence) {
    for (const TrustedDevice &device : DeviceRecords::list(_db, _keys))
        if (device.publicId == publicId)
            keepRevokedRecord(device);
    markRevoked(publicId, lastSequence);
    SqlStatement remove(_db.handle(), "DELETE FROM devices WHERE public_id = ?1");
    remove.bind(1, publicId).run();
}

// Sets the end alone and leaves the devices table as it is. It serves this device's own revocation
// and a moved end; revoke does the rest for other devices.
void SyncState::markRevoked(const QString &publicId, uint64_t lastSequence) {
    SqlStatement insert(_db.handle(), "INSERT OR REPLACE INTO sync_revoked (public_id, "
                                      "last_sequence) VALUES (?1, ?2)");
    insert.bind(1, publicId).bind(2, int64_t(lastSequence)).run();
}

std::vector<SyncState::Server> SyncState::servers() const {
    SqlStatement query(_db.handle(), "SELECT id, record, pushed FROM servers ORDER BY id");
    std::vector<Server> servers;
    while (query.step()) {
        const int64_t id = query.integer(0);
        // Opened outside the try, so a record that does not open throws out of here: one such row
        // makes the whole list fail instead of being dropped silently.
        const SecureBuffer record =
            _keys.open(SealedFields::kServerRecord, QString::number(id), {}, query.blob(1));
        try {
            WireReader reader(record.data(), qsizetype(record.size()));
            Origin kept = tvm::wire::read<Origin>(reader);
            // Bytes left over after the record mean that it is not what writeServer wrote.
            if (!reader.atEnd())
                throw AccountError::damagedDatabase();
            // The address and the name are both worked out from the full url, so this has to come
            // before the url is moved into reach. origin.url then carries no login, while reach
            // keeps it for connecting.
            const QString address = ServerUrl::withoutCredentials(kept.url);
            // A server named by its address (with its login, as older
            // versions named it) is shown by the address alone.
            QString name = ServerUrl::sameServer(kept.name, kept.url)
                               ? ServerUrl::withoutCredentials(kept.name)
                               : std::move(kept.name);
            servers.push_back(Server{.id = id,
                                     .origin = Origin{.name = std::move(name), .url = address},
                                     .reach = std::move(kept.url),
                                     .pushed = uint64_t(query.integer(2))});
        } catch (const WireError &) {
            throw AccountError::damagedDatabase();
        }
    }
    return servers;
}

// Matches by ServerUrl::sameServer rather than by equal text. If several rows match, the one with
// the lowest id is returned.
std::optional<SyncState::Server> SyncState::server(const QString &url) const {
    for (Server &server : servers())
        if (ServerUrl::sameServer(server.origin.url, url))
            return std::move(server);
    return std::nullopt;
}

QString SyncState::reach(const QString &url) const {
    // An address that brings its own login is used as given, ahead of any stored one. Only one
    // without a login is looked up, and it comes back unchanged when no such server is kept.
    if (ServerUrl::withoutCredentials(url) != url)
        return url;
    const std::optional<Server> found = server(url);
    return found ? found->reach : url;
}

void SyncState::addServer(const Origin &origin) {
    // The record is sealed with its row's id, so an empty row goes in first to obtain one. Until
    // writeServer fills it, servers() cannot open the row, so nothing may read the list between
    // the two steps.
    SqlStatement insert(_db.handle(), "INSERT INTO servers (record) VALUES (x'')");
    insert.run();
    SqlStatement last(_db.handle(), "SELECT MAX(id) FROM servers");
    last.step();
    // A name that is just the address would show the login, so the login is taken off the name;
    // the url keeps it, as reach is read from there.
    const QString name = ServerUrl::sameServer(origin.name, origin.url)
                             ? ServerUrl::withoutCredentials(origin.name)
                             : origin.name;
    writeServer(_db, _keys, last.integer(0), Origin{.name = name, .url = origin.url});
}

void SyncState::renameServer(const Server &server, const QString &name) {
    // Takes the url from reach, not from origin: the latter has its login removed, and writing it
    // back would lose the login for good.
    writeServer(_db, _keys, server.id, Origin{.name = name, .url = server.reach});
}

void SyncState::removeServer(int64_t id) {
    SqlStatement remove(_db.handle(), "DELETE FROM servers WHERE id = ?1");
    remove.bind(1, id).run();
}

// Written as given, with no check that it moves forward, so a lower sequence makes the server
// count as behind again.
void SyncState::setPushed(int64_t id, uint64_t sequence) {
    SqlStatement update(_db.handle(), "UPDATE servers SET pushed = ?1 WHERE id = ?2");
    update.bind(1, int64_t(sequence)).bind(2, id).run();
}

} // namespace tvmcore
