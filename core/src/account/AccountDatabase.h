#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

struct sqlite3;

namespace tvmcore {

// The SQLite database of one account ("account.db" in its folder, WAL):
// everything but the header. Folder keys are wrapped with the account key,
// every other stored value is sealed (see SealedFields). Values reach SQL
// only as bound parameters. Failures throw AccountError.
class AccountDatabase {
public:
    static constexpr auto kFileName = "account.db";
    static constexpr int kSchemaVersion = 6;

    // A new database with the current schema; the file must not exist yet.
    static std::unique_ptr<AccountDatabase> create(const QString &path);
    // An existing database, checked for damage before it is used.
    static std::unique_ptr<AccountDatabase> open(const QString &path);
    // A read-only connection of its own holding one read transaction open
    // until it is dropped: every read sees the database as it was when this
    // returned, whatever the account's calls commit meanwhile (WAL).
    static std::unique_ptr<AccountDatabase> openSnapshot(const QString &path);
    ~AccountDatabase();
    AccountDatabase(const AccountDatabase &) = delete;
    AccountDatabase &operator=(const AccountDatabase &) = delete;

    sqlite3 *handle() const { return _db; }

    // The schema this code makes at `version` (1 to kSchemaVersion), built
    // in memory: one text per row of sqlite_master (type, name, table, SQL),
    // sorted, as schemaOf answers it for a file from elsewhere.
    static QStringList referenceSchema(int version);
    static QStringList schemaOf(sqlite3 *db);

    // Statements without values: schema, pragmas, transactions.
    void exec(const char *sql);

    // The small settings of the account kept beside its data.
    QByteArray meta(const QString &key) const;
    void setMeta(const QString &key, const QByteArray &value);

    // Rewrites the file without free pages and empties the write-ahead log.
    void compact();

    // Throws the AccountError for an SQLite result code.
    [[noreturn]] static void fail(int rc);

    // BEGIN IMMEDIATE until commit(); rolled back when left without one.
    // Inside another transaction it is a savepoint of it: its commit keeps
    // its changes for the outer one to commit, its rollback undoes only them.
    class Transaction {
    public:
        explicit Transaction(AccountDatabase &db);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();

    private:
        AccountDatabase &_db;
        bool _open = true;
        bool _nested = false;
    };

    // For thousands of rows written in one transaction (an import, a
    // merge): a page cache large enough that the transaction's pages stay
    // in memory, where the usual one would write them to the log and read
    // them back while the transaction runs. The usual size, and the memory,
    // return when it ends. What is written and when it is durable do not
    // change.
    class BulkWrite {
    public:
        explicit BulkWrite(AccountDatabase &db);
        ~BulkWrite();
        BulkWrite(const BulkWrite &) = delete;
        BulkWrite &operator=(const BulkWrite &) = delete;

    private:
        AccountDatabase &_db;
        int64_t _cacheSize = 0;
    };

    // For reading every secret's row at once (signing in): reads go through
    // a mapping of the file instead of a system call per page. The mapping
    // ends with the scope, and with it the file's pages in the process's
    // resident memory; no statement may outlive the scope.
    class MappedRead {
    public:
        explicit MappedRead(AccountDatabase &db);
        ~MappedRead();
        MappedRead(const MappedRead &) = delete;
        MappedRead &operator=(const MappedRead &) = delete;

    private:
        AccountDatabase &_db;
    };

private:
    explicit AccountDatabase(sqlite3 *db);
    static sqlite3 *openFile(const QString &path, bool create);
    void configure();
    void createSchema();
    // Upgrades the schema from version `from`; inside the caller's transaction.
    void migrate(int from);
    void checkIntegrity();

    sqlite3 *_db;
};

} // namespace tvmcore
