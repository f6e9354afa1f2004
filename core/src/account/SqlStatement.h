#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace tvmcore {

// One prepared statement. Values only ever reach SQL as bound parameters
// (numbered from 1); failures throw AccountError.
class SqlStatement {
public:
    SqlStatement(sqlite3 *db, const char *sql);

    // Statements of this connection are kept prepared once used, for the
    // next use of the same text; forget() finalizes them before it closes.
    static void keepPrepared(sqlite3 *db);
    static void forget(sqlite3 *db);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    SqlStatement &bind(int index, const QString &text);
    SqlStatement &bind(int index, const QByteArray &blob);
    SqlStatement &bind(int index, int64_t value);
    SqlStatement &bindNull(int index);

    // True while a row is there to read; false once done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    bool isNull(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    int64_t integer(int column) const;

private:
    void check(int rc) const;

    sqlite3 *_db;
    std::string _sql;
    sqlite3_stmt *_statement = nullptr;
};

} // namespace tvmcore
