/*
 * Reads and writes the rows of the folder logs: events in event_log, and for each folder one
 * sealed head, holding the log's length and latest commit, in event_heads. writeHead() stores a
 * head and remembers it in a process-wide map under a mutex; openHead() asks that map first and
 * decrypts only when the sealed bytes differ or are not there. Events are stored and loaded as
 * they stand, without checking them against the head.
 */
#include "eventlog/EventLogTable.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"

#include <QtEndian>

#include <map>
#include <mutex>

namespace tvmcore {
namespace {

// The plain head is an 8-byte little-endian length followed by the commit hash.
constexpr qsizetype kHeadBytes = 8 + EventRecord::kHashBytes;

// The head each folder's log was last given here, as sealed and as it
// reads: the next event of the folder finds the same bytes in its row and
// need not open them again. Bytes that differ (a rollback, another
// connection, a damaged row) are opened as usual. Heads hold no secret;
// they are sealed so that the log cannot be cut short unseen.
struct WrittenHead {
    QByteArray sealed;
    LogHead head;
};

// Keyed by the keyring's address and the folder id, so two keyrings in use at once do not share an
// entry.
struct WrittenHeads {
    std::mutex mutex;
    std::map<std::pair<const AccountKeyring *, QString>, WrittenHead> heads;
};

WrittenHeads &writtenHeads() {
    // Allocated and never deleted, so no static destructor can remove it while another thread
    // still uses it.
    static WrittenHeads *instance = new WrittenHeads; // used until the process ends
    return *instance;
}

// Far more than the folders one account has.
constexpr size_t kWrittenHeadsKept = 256;

std::optional<LogHead> writtenHead(const AccountKeyring &keys, const QString &folderId,
                                   const QByteArray &sealed) {
    WrittenHeads &written = writtenHeads();
    const std::lock_guard lock(written.mutex);
    const auto found = written.heads.find({&keys, folderId});
    // The sealed bytes must match the row exactly; an entry left behind by a rolled-back write
    // then simply misses.
    if (found == written.heads.end() || found->second.sealed != sealed)
        return std::nullopt;
    return found->second.head;
}

void rememberHead(const AccountKeyring &keys, const QString &folderId, const QByteArray &sealed,
                  const LogHead &head) {
    WrittenHeads &written = writtenHeads();
    const std::lock_guard lock(written.mutex);
    // At 256 entries the whole map is emptied before the next one goes in, leaving one. That costs
    // only some decryptions, since the rows remain the source.
    if (written.heads.size() >= kWrittenHeadsKept)
        written.heads.clear();
    written.heads.insert_or_assign({&keys, folderId}, WrittenHead{sealed, head});
}

} // namespace

EventLogTable::HeadRow EventLogTable::headRow(const AccountDatabase &db, const QString &folderId) {
    SqlStatement query(db.handle(), "SELECT head FROM event_heads WHERE folder_id = ?1");
    query.bind(1, folderId);
    // Three outcomes: no row gives a default HeadRow, a row with a null head means the log is not
    // started, and otherwise the sealed bytes are returned unopened.
    if (!query.step())
        return {};
    if (query.isNull(0))
        return {.state = HeadState::NotStarted};
    return {.state = HeadState::Present, .sealed = query.blob(0)};
}

std::optional<LogHead> EventLogTable::openHead(const AccountKeyring &keys, const QString &folderId,
                                               const QByteArray &sealed) {
    if (std::optional<LogHead> head = writtenHead(keys, folderId, sealed))
        return head;
    // A head that cannot be opened or has the wrong size gives nothing, not an exception, so the
    // caller has to treat an empty result as a damaged head.
    try {
        const SecureBuffer plain = keys.open(SealedFields::kEventHead, folderId, {}, sealed);
        // Checked before the fixed 8-byte read and the slice below, which rely on this size.
        if (qsizetype(plain.size()) != kHeadBytes)
            return std::nullopt;
        return LogHead{.length = qFromLittleEndian<uint64_t>(plain.data()),
                       .commit = plain.view().sliced(8).toByteArray()};
    } catch (const AccountError &) {
    } catch (const CryptoError &) {
    }
    return std::nullopt;
}

void EventLogTable::writeHead(AccountDatabase &db, const AccountKeyring &keys,
                              const QString &folderId, const LogHead &head) {
    // A length of 258 is stored as the bytes 2, 1 and six zeros. The commit must be kHashBytes
    // long, or openHead() will refuse the head once it has to decrypt it.
    QByteArray plain(8, '\0');
    qToLittleEndian(head.length, plain.data());
    plain += head.commit;
    SqlStatement upsert(db.handle(), "INSERT INTO event_heads (folder_id, head) VALUES (?1, ?2) "
                                     "ON CONFLICT (folder_id) DO UPDATE SET head = excluded.head");
    const QByteArray sealed = keys.seal(SealedFields::kEventHead, folderId, {}, plain);
    upsert.bind(1, folderId).bind(2, sealed).run();
    // Remembered only after the row was written, so a failed statement leaves no entry.
    rememberHead(keys, folderId, sealed, head);
}

std::vector<StoredEvent> EventLogTable::events(const AccountDatabase &db, const QString &folderId) {
    SqlStatement query(db.handle(), "SELECT position, time, kind, secret_id, commit_hash, snapshot "
                                    "FROM event_log WHERE folder_id = ?1 ORDER BY position");
    query.bind(1, folderId);
    std::vector<StoredEvent> events;
    while (query.step()) {
        StoredEvent event;
        event.record.folderId = folderId;
        event.record.position = uint64_t(query.integer(0));
        event.record.time = query.text(1);
        // The number is kept as stored and record.kind is not set here, so a row with an unknown
        // kind still loads and the reader has to convert it.
        event.kindNumber = query.integer(2);
        event.record.secretId = query.isNull(3) ? QString() : query.text(3);
        event.commit = query.text(4);
        // A null snapshot stays unset, which keeps it apart from an empty one.
        if (!query.isNull(5))
            event.snapshot = query.blob(5);
        events.push_back(std::move(event));
    }
    return events;
}

bool EventLogTable::hasEvents(const AccountDatabase &db, const QString &folderId) {
    SqlStatement query(db.handle(), "SELECT 1 FROM event_log WHERE folder_id = ?1 LIMIT 1");
    query.bind(1, folderId);
    return query.step();
}

// Writes record.kind and not kindNumber, so an event that came from events() needs its kind set
// before it can be stored again.
void EventLogTable::insert(AccountDatabase &db, const StoredEvent &event) {
    SqlStatement insert(db.handle(),
                        "INSERT INTO event_log (folder_id, position, time, kind, secret_id, "
                        "commit_hash, snapshot) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, event.record.folderId)
        .bind(2, int64_t(event.record.position))
        .bind(3, event.record.time)
        .bind(4, int64_t(event.record.kind));
    // An empty secret id is stored as null, and events() turns null back into an empty string.
    if (event.record.secretId.isEmpty())
        insert.bindNull(5);
    else
        insert.bind(5, event.record.secretId);
    insert.bind(6, event.commit);
    if (event.snapshot)
        insert.bind(7, *event.snapshot);
    else
        insert.bindNull(7);
    insert.run();
}

} // namespace tvmcore
