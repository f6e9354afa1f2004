#include "account/AccountDatabase.h"

#include "account/AccountError.h"
#include "account/SqlStatement.h"
#include "runtime/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <iterator>
#include <span>

namespace tvmcore {
namespace {

// The schema of version 1. Identifiers are UUID texts without braces; every
// BLOB but the folders' wrapped keys is a value sealed as SealedFields says.
constexpr const char *kSchema[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value BLOB NOT NULL) WITHOUT ROWID",
    // role: 'identity' for the account's own folder, 'user' for the others.
    "CREATE TABLE folders (id TEXT PRIMARY KEY, position INTEGER NOT NULL, role TEXT NOT NULL, "
    "header INTEGER NOT NULL, name BLOB NOT NULL, cipher INTEGER NOT NULL, kdf INTEGER NOT NULL, "
    "flags INTEGER NOT NULL, wrapped_key BLOB NOT NULL)",
    "CREATE TABLE secrets (folder_id TEXT NOT NULL REFERENCES folders(id) ON DELETE CASCADE, "
    "id TEXT NOT NULL, meta BLOB NOT NULL, body BLOB NOT NULL, PRIMARY KEY (folder_id, id))",
    "CREATE TABLE identity_keys (name TEXT PRIMARY KEY, "
    "folder_id TEXT NOT NULL REFERENCES folders(id), sealed BLOB NOT NULL)",
    "CREATE TABLE devices (public_id TEXT PRIMARY KEY, position INTEGER NOT NULL, "
    "record BLOB NOT NULL)",
    // level and is_read stay plain so that the counts need no key.
    "CREATE TABLE messages (id INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT, "
    "level INTEGER NOT NULL, is_read INTEGER NOT NULL, record BLOB NOT NULL)",
};

// Version 2: the folders' event logs and the audit log.
constexpr const char *kToVersion2[] = {
    // One row per event, in order; the snapshot is sealed with the folder's
    // key and bound to the event's commit.
    "CREATE TABLE event_log (folder_id TEXT NOT NULL REFERENCES folders(id) ON DELETE CASCADE, "
    "position INTEGER NOT NULL, time TEXT NOT NULL, kind INTEGER NOT NULL, secret_id TEXT, "
    "commit_hash TEXT NOT NULL, snapshot BLOB, PRIMARY KEY (folder_id, position))",
    "CREATE UNIQUE INDEX event_log_commits ON event_log (folder_id, commit_hash)",
    // The sealed length and last commit of each log; NULL while a folder
    // made before the logs existed has not had its first event yet.
    ("CREATE TABLE event_heads (folder_id TEXT PRIMARY KEY REFERENCES folders(id) "
     "ON DELETE CASCADE, head BLOB)"),
    "INSERT INTO event_heads (folder_id, head) SELECT id, NULL FROM folders WHERE role = 'user'",
    "CREATE TABLE audit_log (id INTEGER PRIMARY KEY AUTOINCREMENT, record BLOB NOT NULL)",
};

// Version 3: passwords of exported folder files the person chose to keep,
// sealed with the account key.
constexpr const char *kToVersion3[] = {
    "CREATE TABLE IF NOT EXISTS saved_folder_passwords (folder_id TEXT PRIMARY KEY, "
    "time TEXT NOT NULL, "
    "sealed BLOB NOT NULL)",
};

// Version 4: servers and what the sync keeps of them (see sync/SyncState).
constexpr const char *kToVersion4[] = {
    // The server's Origin, sealed with the account key (an address may carry
    // a user name); how far this device's log has been written to it.
    "CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, record BLOB NOT NULL, "
    "pushed INTEGER NOT NULL DEFAULT 0)",
    // This device's log, each record as the servers store it.
    "CREATE TABLE sync_outbox (sequence INTEGER PRIMARY KEY, record BLOB NOT NULL)",
    // How far each other device's log has been applied here.
    "CREATE TABLE sync_cursors (device_id TEXT PRIMARY KEY, applied INTEGER NOT NULL)",
    // Every record known here, this device's included, by the scope it
    // changes: "account" or a folder id. Status reports compare these.
    "CREATE TABLE sync_known (device_id TEXT NOT NULL, sequence INTEGER NOT NULL, "
    "scope TEXT NOT NULL, PRIMARY KEY (device_id, sequence)) WITHOUT ROWID",
    // The last writer of each secret, folder and the account name: its
    // clock and device; deleted rows stay as tombstones.
    "CREATE TABLE sync_versions (entity TEXT PRIMARY KEY, clock INTEGER NOT NULL, "
    "device_id TEXT NOT NULL, deleted INTEGER NOT NULL) WITHOUT ROWID",
    // Revoked devices and the last record of their logs still accepted.
    "CREATE TABLE sync_revoked (public_id TEXT PRIMARY KEY, last_sequence INTEGER NOT NULL)",
    // A change from another device names a secret by id alone.
    "CREATE INDEX secrets_by_id ON secrets (id)",
};

// Version 5: the account's keys from before its keys were renewed, each set
// sealed with the key of today (see account/RetiredKeys).
constexpr const char *kToVersion5[] = {
    "CREATE TABLE IF NOT EXISTS retired_keys (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "key_id TEXT NOT NULL, "
    "sealed BLOB NOT NULL)",
};

// Version 6: the version of a secret that the writer of its last version
// had (see sync/SyncState), null where unknown.
constexpr const char *kToVersion6[] = {
    "ALTER TABLE sync_versions ADD COLUMN seen_clock INTEGER",
    "ALTER TABLE sync_versions ADD COLUMN seen_device TEXT",
};

// Each step upgrades the schema by one version from 1; a new database runs
// them all after the first schema, so that both end up alike.
constexpr std::span<const char *const> kMigrations[] = {kToVersion2, kToVersion3, kToVersion4,
                                                        kToVersion5, kToVersion6};
static_assert(AccountDatabase::kSchemaVersion == 1 + std::size(kMigrations));

constexpr int kBusyTimeoutMs = 5000;

// In KiB, as the pragma takes it when negative.
constexpr int64_t kBulkCacheKiB = 64 * 1024;

} // namespace

void AccountDatabase::fail(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw AccountError::damagedDatabase();
    case SQLITE_FULL:
        throw AccountError(QStringLiteral("There is no space left on the disk for the account."));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw AccountError(QStringLiteral("The account's database is busy; try again."));
    case SQLITE_CANTOPEN:
        throw AccountError(QStringLiteral("The account's database cannot be opened."));
    case SQLITE_NOMEM:
        throw AccountError(QStringLiteral("There is not enough memory to open the account."));
    default:
        throw AccountError(QStringLiteral("The account's database could not be used."));
    }
}

sqlite3 *AccountDatabase::openFile(const QString &path, bool create) {
    if (create ? (QFileInfo::exists(path) || !PrivateFiles::ensureFile(path))
               : !QFileInfo(path).isFile())
        throw AccountError(create ? QStringLiteral("The account's database cannot be created.")
                                  : QStringLiteral("The account's database is missing."));
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        fail(rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

std::unique_ptr<AccountDatabase> AccountDatabase::create(const QString &path) {
    std::unique_ptr<AccountDatabase> db(new AccountDatabase(openFile(path, true)));
    db->configure();
    db->createSchema();
    return db;
}

std::unique_ptr<AccountDatabase> AccountDatabase::open(const QString &path) {
    std::unique_ptr<AccountDatabase> db(new AccountDatabase(openFile(path, false)));
    // Only reads until the file has proved to be an account's: configuring
    // it writes, and a damaged file must stay as it is.
    db->checkIntegrity();
    int64_t schema = 0;
    {
        SqlStatement version(db->_db, "PRAGMA user_version");
        schema = version.step() ? version.integer(0) : 0;
    }
    if (schema > kSchemaVersion)
        throw AccountError(
            QStringLiteral("The account was made by a newer version of the app; update the app "
                           "to open it."));
    if (schema < 1)
        throw AccountError::damagedDatabase();
    db->configure();
    if (schema < kSchemaVersion) {
        Transaction transaction(*db);
        db->migrate(int(schema));
        transaction.commit();
    }
    return db;
}

std::unique_ptr<AccountDatabase> AccountDatabase::openSnapshot(const QString &path) {
    if (!QFileInfo(path).isFile())
        throw AccountError(QStringLiteral("The account's database is missing."));
    sqlite3 *handle = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(handle);
        fail(rc);
    }
    std::unique_ptr<AccountDatabase> db(new AccountDatabase(handle));
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    db->exec("PRAGMA trusted_schema=OFF");
    // The snapshot begins with the first read inside the transaction; it
    // ends when the connection closes.
    db->exec("BEGIN");
    SqlStatement first(handle, "SELECT COUNT(*) FROM folders");
    first.step();
    return db;
}

AccountDatabase::AccountDatabase(sqlite3 *db) : _db(db) {
    SqlStatement::keepPrepared(_db);
}

AccountDatabase::~AccountDatabase() {
    SqlStatement::forget(_db);
    // The last connection to close checkpoints the log into the file.
    sqlite3_close_v2(_db);
}

QStringList AccountDatabase::referenceSchema(int version) {
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(handle);
        fail(SQLITE_NOMEM);
    }
    const std::unique_ptr<AccountDatabase> db(new AccountDatabase(handle));
    for (const char *statement : kSchema)
        db->exec(statement);
    for (int step = 1; step < version && step <= int(std::size(kMigrations)); ++step)
        for (const char *statement : kMigrations[step - 1])
            db->exec(statement);
    return schemaOf(handle);
}

QStringList AccountDatabase::schemaOf(sqlite3 *db) {
    SqlStatement query(db, "SELECT type, name, tbl_name, COALESCE(sql, '') FROM sqlite_master "
                           "ORDER BY type, name");
    QStringList rows;
    while (query.step())
        rows << QStringList{query.text(0), query.text(1), query.text(2), query.text(3)}.join(
            QLatin1Char('\x1f'));
    return rows;
}

void AccountDatabase::configure() {
    exec("PRAGMA journal_mode=WAL");
    // FULL: a commit must be on disk before the header that depends on it
    // is rewritten (see CipherChange).
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
    exec("PRAGMA trusted_schema=OFF");
    // What a savepoint or a statement must be able to undo stays in memory:
    // on disk, a merge (a savepoint per record) wrote every page it touched
    // to a temporary file once more.
    exec("PRAGMA temp_store=MEMORY");
}

void AccountDatabase::createSchema() {
    Transaction transaction(*this);
    for (const char *statement : kSchema)
        exec(statement);
    migrate(1);
    transaction.commit();
}

void AccountDatabase::migrate(int from) {
    for (int version = from; version < kSchemaVersion; ++version)
        for (const char *statement : kMigrations[version - 1])
            exec(statement);
    // A pragma takes no bound value; the number is the code's own.
    exec(QByteArray("PRAGMA user_version=" + QByteArray::number(kSchemaVersion)).constData());
}

void AccountDatabase::checkIntegrity() {
    SqlStatement check(_db, "PRAGMA quick_check");
    if (!check.step() || check.text(0) != QLatin1String("ok"))
        throw AccountError::damagedDatabase();
}

void AccountDatabase::exec(const char *sql) {
    char *message = nullptr;
    const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    sqlite3_free(message); // never passed on: it may quote stored values
    if (rc != SQLITE_OK)
        fail(rc);
}

QByteArray AccountDatabase::meta(const QString &key) const {
    SqlStatement query(_db, "SELECT value FROM meta WHERE key = ?1");
    query.bind(1, key);
    return query.step() ? query.blob(0) : QByteArray();
}

void AccountDatabase::setMeta(const QString &key, const QByteArray &value) {
    SqlStatement update(_db, "INSERT INTO meta (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    update.bind(1, key).bind(2, value).run();
}

void AccountDatabase::compact() {
    exec("VACUUM");
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

AccountDatabase::Transaction::Transaction(AccountDatabase &db)
    : _db(db), _nested(sqlite3_get_autocommit(db._db) == 0) {
    // Prepared once and kept: a merge takes a savepoint per record.
    SqlStatement(_db._db, _nested ? "SAVEPOINT nested" : "BEGIN IMMEDIATE").run();
}

AccountDatabase::Transaction::~Transaction() {
    if (!_open)
        return;
    if (_nested) {
        sqlite3_exec(_db._db, "ROLLBACK TO nested", nullptr, nullptr, nullptr);
        sqlite3_exec(_db._db, "RELEASE nested", nullptr, nullptr, nullptr);
    } else {
        sqlite3_exec(_db._db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void AccountDatabase::Transaction::commit() {
    SqlStatement(_db._db, _nested ? "RELEASE nested" : "COMMIT").run();
    _open = false;
}

AccountDatabase::BulkWrite::BulkWrite(AccountDatabase &db) : _db(db) {
    {
        SqlStatement current(_db._db, "PRAGMA cache_size");
        _cacheSize = current.step() ? current.integer(0) : 0;
    }
    // A pragma takes no bound value; the numbers are the code's and the
    // connection's own.
    _db.exec(QByteArray("PRAGMA cache_size=" + QByteArray::number(-kBulkCacheKiB)).constData());
}

AccountDatabase::BulkWrite::~BulkWrite() {
    sqlite3_exec(_db._db,
                 QByteArray("PRAGMA cache_size=" + QByteArray::number(_cacheSize)).constData(),
                 nullptr, nullptr, nullptr);
}

AccountDatabase::MappedRead::MappedRead(AccountDatabase &db) : _db(db) {
    _db.exec("PRAGMA mmap_size=268435456");
}

AccountDatabase::MappedRead::~MappedRead() {
    sqlite3_exec(_db._db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
}

} // namespace tvmcore
