#include "account/SqlStatement.h"

#include "account/AccountDatabase.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tvmcore {

namespace {

// Prepared statements ready for reuse, per connection and statement text:
// preparing anew costs more than running most of the statements.
struct Prepared {
    std::mutex mutex;
    std::set<sqlite3 *> connections;
    std::map<std::pair<sqlite3 *, std::string>, std::vector<sqlite3_stmt *>> idle;
};

Prepared &prepared() {
    static Prepared *instance = new Prepared; // outlives every connection
    return *instance;
}

constexpr size_t kIdlePerText = 4;

} // namespace

void SqlStatement::keepPrepared(sqlite3 *db) {
    Prepared &p = prepared();
    const std::lock_guard lock(p.mutex);
    p.connections.insert(db);
}

void SqlStatement::forget(sqlite3 *db) {
    Prepared &p = prepared();
    const std::lock_guard lock(p.mutex);
    p.connections.erase(db);
    for (auto it = p.idle.begin(); it != p.idle.end();) {
        if (it->first.first != db) {
            ++it;
            continue;
        }
        for (sqlite3_stmt *statement : it->second)
            sqlite3_finalize(statement);
        it = p.idle.erase(it);
    }
}

SqlStatement::SqlStatement(sqlite3 *db, const char *sql) : _db(db), _sql(sql) {
    {
        Prepared &p = prepared();
        const std::lock_guard lock(p.mutex);
        const auto found = p.idle.find({db, _sql});
        if (found != p.idle.end() && !found->second.empty()) {
            _statement = found->second.back();
            found->second.pop_back();
            return;
        }
    }
    check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &_statement, nullptr));
}

SqlStatement::~SqlStatement() {
    if (!_statement)
        return;
    // Nothing of this use stays behind: no row, no bound value.
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
    Prepared &p = prepared();
    {
        const std::lock_guard lock(p.mutex);
        if (p.connections.contains(_db)) {
            std::vector<sqlite3_stmt *> &idle = p.idle[{_db, _sql}];
            if (idle.size() < kIdlePerText) {
                idle.push_back(_statement);
                return;
            }
        }
    }
    sqlite3_finalize(_statement);
}

void SqlStatement::check(int rc) const {
    if (rc != SQLITE_OK)
        AccountDatabase::fail(rc);
}

SqlStatement &SqlStatement::bind(int index, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    check(
        sqlite3_bind_text(_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

SqlStatement &SqlStatement::bind(int index, const QByteArray &blob) {
    // A zero-length blob is still a blob, not NULL.
    check(blob.isEmpty() ? sqlite3_bind_zeroblob(_statement, index, 0)
                         : sqlite3_bind_blob(_statement, index, blob.constData(), int(blob.size()),
                                             SQLITE_TRANSIENT));
    return *this;
}

SqlStatement &SqlStatement::bind(int index, int64_t value) {
    check(sqlite3_bind_int64(_statement, index, value));
    return *this;
}

SqlStatement &SqlStatement::bindNull(int index) {
    check(sqlite3_bind_null(_statement, index));
    return *this;
}

bool SqlStatement::step() {
    const int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    AccountDatabase::fail(rc);
}

void SqlStatement::run() {
    while (step()) {
    }
    reset();
}

void SqlStatement::reset() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

bool SqlStatement::isNull(int column) const {
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

QString SqlStatement::text(int column) const {
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(_statement, column));
}

QByteArray SqlStatement::blob(int column) const {
    const auto *data = static_cast<const char *>(sqlite3_column_blob(_statement, column));
    return QByteArray(data, sqlite3_column_bytes(_statement, column));
}

int64_t SqlStatement::integer(int column) const {
    return sqlite3_column_int64(_statement, column);
}

} // namespace tvmcore
