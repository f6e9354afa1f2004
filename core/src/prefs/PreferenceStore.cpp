/*
 * Keeps typed values in one SQLite table, saving the variant's index beside each value so that a
 * read knows which type to rebuild. Each public operation takes the mutex, gets the connection
 * from database() and runs one prepared statement. The connection is opened on first use and kept
 * until the store is destroyed.
 */
#include "prefs/PreferenceStore.h"

#include "dispatch/CallFailure.h"
#include "runtime/PrivateFiles.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

namespace tvmcore {
namespace {

// The value column has no declared type, so SQLite keeps a bound integer, real or text as it is
// instead of converting it. The primary key allows one row per address and key, and its leading
// address column also serves the delete by address alone.
constexpr const char *kSchema = "CREATE TABLE IF NOT EXISTS preferences ("
                                " address TEXT NOT NULL,"
                                " key TEXT NOT NULL,"
                                " kind INTEGER NOT NULL,"
                                " value,"
                                " PRIMARY KEY (address, key)) WITHOUT ROWID";

// One prepared statement, finalised on every path.
class Statement {
public:
    // A failed prepare leaves a null statement; callers must test ok() before they bind or step.
    Statement(sqlite3 *db, const char *sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK)
            _stmt = nullptr;
    }
    // Finalising null does nothing. In the store's methods the statement is declared after the
    // lock, so it is finalised while the mutex is still held.
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return _stmt != nullptr; }
    sqlite3_stmt *get() const { return _stmt; }
    // Indexes count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because
    // utf8 is gone when this returns.
    void bindText(int index, const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt *_stmt = nullptr;
};

// The text is fetched before its length: sqlite3_column_text may convert the value, and the byte
// count must be that of the converted UTF-8.
QString columnText(sqlite3_stmt *stmt, int column) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

} // namespace

PreferenceStore::PreferenceStore(QString path) : _path(std::move(path)) {}

PreferenceStore::~PreferenceStore() {
    sqlite3_close_v2(_db);
}

// The caller must hold _mutex, since _db is tested and set here without locking. The returned
// handle stays owned by the store and must not be closed by the caller.
sqlite3 *PreferenceStore::database() {
    if (_db)
        return _db;
    const QString failed = QStringLiteral("The preferences could not be opened.");
    if (!PrivateFiles::ensureFile(_path))
        throw CallFailure(failed);
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(_path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it has to be closed all the
        // same.
        sqlite3_close_v2(db);
        throw CallFailure(failed);
    }
    // Lets a statement wait up to 5000 ms for another connection's lock. It is set before the
    // journal and schema statements so that they wait too.
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw CallFailure(failed);
    }
    // Set only once the schema is in place; after a failure _db is still null and the next
    // operation tries to open again.
    _db = db;
    return _db;
}

std::optional<PreferenceValue> PreferenceStore::get(const QString &address, const QString &key) {
    std::lock_guard lock(_mutex);
    Statement stmt(database(), "SELECT kind, value FROM preferences WHERE address = ? AND key = ?");
    const QString failed = QStringLiteral("The preference could not be read.");
    if (!stmt.ok())
        throw CallFailure(failed);
    stmt.bindText(1, address);
    stmt.bindText(2, key);
    const int step = sqlite3_step(stmt.get());
    // The primary key allows at most one match, so a single step decides: no row means not set,
    // which is different from a failure.
    if (step == SQLITE_DONE)
        return std::nullopt;
    if (step != SQLITE_ROW)
        throw CallFailure(failed);
    const QString damaged = QStringLiteral("The stored preference is damaged.");
    // The kind is the variant index that put() saved. A number outside 0 to 3 is reported as
    // damage rather than guessed at.
    switch (sqlite3_column_int(stmt.get(), 0)) {
    case 0:
        return PreferenceValue(sqlite3_column_int(stmt.get(), 1) != 0);
    case 1:
        return PreferenceValue(sqlite3_column_double(stmt.get(), 1));
    case 2:
        return PreferenceValue(columnText(stmt.get(), 1));
    case 3: {
        // Lists are stored as JSON text. One item of another type fails the whole read, so no
        // shortened list is returned: ["a",1] throws at the second item, while [] gives an empty
        // list.
        const QJsonDocument doc = QJsonDocument::fromJson(columnText(stmt.get(), 1).toUtf8());
        if (!doc.isArray())
            throw CallFailure(damaged);
        QStringList list;
        for (const QJsonValue &item : doc.array()) {
            if (!item.isString())
                throw CallFailure(damaged);
            list.append(item.toString());
        }
        return PreferenceValue(list);
    }
    default:
        throw CallFailure(damaged);
    }
}

void PreferenceStore::put(const QString &address, const QString &key,
                          const PreferenceValue &value) {
    std::lock_guard lock(_mutex);
    Statement stmt(
        database(),
        "INSERT OR REPLACE INTO preferences (address, key, kind, value) VALUES (?, ?, ?, ?)");
    if (!stmt.ok())
        throw CallFailure(QStringLiteral("The preference could not be saved."));
    stmt.bindText(1, address);
    stmt.bindText(2, key);
    // The index tells get() how to read the value back. A list of a and b is saved as kind 3 with
    // the text ["a","b"].
    sqlite3_bind_int(stmt.get(), 3, int(value.index()));
    if (const bool *flag = std::get_if<bool>(&value))
        sqlite3_bind_int(stmt.get(), 4, *flag ? 1 : 0);
    else if (const double *number = std::get_if<double>(&value))
        sqlite3_bind_double(stmt.get(), 4, *number);
    else if (const QString *text = std::get_if<QString>(&value))
        stmt.bindText(4, *text);
    else
        stmt.bindText(4, QString::fromUtf8(
                             QJsonDocument(QJsonArray::fromStringList(std::get<QStringList>(value)))
                                 .toJson(QJsonDocument::Compact)));
    // The insert yields no rows, so SQLITE_DONE is its only successful end.
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        throw CallFailure(QStringLiteral("The preference could not be saved."));
}

void PreferenceStore::remove(const QString &address, const QString &key) {
    std::lock_guard lock(_mutex);
    Statement stmt(database(), "DELETE FROM preferences WHERE address = ? AND key = ?");
    if (!stmt.ok())
        throw CallFailure(QStringLiteral("The preference could not be removed."));
    stmt.bindText(1, address);
    stmt.bindText(2, key);
    // Deleting a key that is not there also ends with SQLITE_DONE, so it is no error.
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        throw CallFailure(QStringLiteral("The preference could not be removed."));
}

void PreferenceStore::clear(const QString &address) {
    std::lock_guard lock(_mutex);
    // Only this address's rows go; the table and the other accounts' rows stay.
    Statement stmt(database(), "DELETE FROM preferences WHERE address = ?");
    if (!stmt.ok())
        throw CallFailure(QStringLiteral("The preferences could not be cleared."));
    stmt.bindText(1, address);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        throw CallFailure(QStringLiteral("The preferences could not be cleared."));
}

} // namespace tvmcore
