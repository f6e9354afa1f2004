#include "backup/BackupImport.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountHeader.h"
#include "account/AccountKeyring.h"
#include "account/AccountLock.h"
#include "account/AccountStore.h"
#include "account/DeviceRecords.h"
#include "account/FolderTable.h"
#include "account/IdentityKeys.h"
#include "account/SqlStatement.h"
#include "backup/BackupArchive.h"
#include "crypto/SigningKey.h"
#include "exchange/ExchangeError.h"
#include "files/FileError.h"
#include "runtime/PrivateFiles.h"
#include "sync/SyncJournal.h"
#include "sync/SyncState.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sodium.h>
#include <sqlite3.h>

#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace tvmcore {
namespace {

// One import at a time in this process: recovery before an import removes
// whatever staging holds.
std::mutex g_importMutex;
std::function<void(BackupImport::Step)> g_checkpoint;

constexpr auto kNewFolder = "new";
constexpr auto kOldFolder = "old";

[[noreturn]] void unpackFailed() {
    throw ExchangeError(QStringLiteral("The archive could not be unpacked."));
}

// A file or folder made durable, so that a rename after it cannot come
// before its content on disk.
void flushPath(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        unpackFailed();
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        unpackFailed();
}

void flushTree(const QString &root) {
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        flushPath(it.next());
    flushPath(root);
}

void flushQuietly(const QString &path) {
    try {
        flushPath(path);
    } catch (const ExchangeError &) {
    }
}

bool renamePath(const QString &from, const QString &to) {
    if (QFileInfo::exists(to))
        return false;
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The account folder an import replaced, moved under "replaced/" and named
// with the time and its address; the path, or empty when it could not be
// moved (it then stays where it was, for the next recovery to try again).
QString keepAside(const QString &root, const QString &old, const QString &address) {
    const QString kept = root + QLatin1Char('/') + QLatin1String(BackupImport::kKeptFolder);
    if (!PrivateFiles::ensureDirectory(kept))
        return {};
    const QString named =
        kept + QLatin1Char('/') +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
        QLatin1Char('-') + address;
    QString target = named;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = named + QLatin1Char('-') + QString::number(n);
    if (!renamePath(old, target))
        return {};
    PrivateFiles::ensureDirectory(target);
    try {
        flushPath(kept);
    } catch (const ExchangeError &) {
    }
    return target;
}

// The imported account's database opened directly, for the rows an import
// keeps there outside any sign-in; null when it cannot be opened.
struct RawDatabase {
    explicit RawDatabase(const QString &accountDirectory) {
        if (sqlite3_open_v2(QFile::encodeName(AccountStore::databasePath(accountDirectory))
                                .constData(),
                            &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                            nullptr) != SQLITE_OK) {
            sqlite3_close_v2(handle);
            handle = nullptr;
        } else {
            sqlite3_busy_timeout(handle, 2000);
        }
    }
    ~RawDatabase() { sqlite3_close_v2(handle); }
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;
    bool exec(const char *sql) const {
        return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3 *handle = nullptr;
};

// Names the kept folder in the imported account's database, so that its
// first sign-in removes that folder and no other. Only while that sign-in
// is still to come and nothing is named yet; a failure leaves the folder
// kept, never another one named.
void recordKept(const QString &accountDirectory, const QString &keptPath) {
    const RawDatabase db(accountDirectory);
    if (!db.handle || !db.exec("BEGIN IMMEDIATE"))
        return;
    try {
        SqlStatement pending(db.handle, "SELECT 1 FROM meta WHERE key = ?1");
        pending.bind(1, QLatin1String(BackupImport::kNewDeviceMeta));
        SqlStatement named(db.handle, "SELECT 1 FROM meta WHERE key = ?1");
        named.bind(1, QLatin1String(BackupImport::kReplacedMeta));
        if (pending.step() && !named.step())
            SqlStatement(db.handle, "INSERT INTO meta (key, value) VALUES (?1, ?2)")
                .bind(1, QLatin1String(BackupImport::kReplacedMeta))
                .bind(2, QFileInfo(keptPath).fileName().toUtf8())
                .run();
    } catch (const AccountError &) {
        return; // rolled back as the connection closes
    }
    db.exec("COMMIT");
}

// The name this device knows an account folder's account by.
QString nameIn(const QString &accountDirectory) {
    try {
        return AccountHeader::load(AccountStore::headerPath(accountDirectory)).name;
    } catch (const AccountError &) {
        return {};
    }
}

void checkpoint(BackupImport::Step step) {
    if (g_checkpoint)
        g_checkpoint(step);
}

// The folders the person left out go with everything that hangs on them;
// the default and archive folders always stay. The database is marked so
// that its first sign-in here gives this device its own key.
void prepareDatabase(const QString &path, const BackupArchive::Checked &archive) {
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        unpackFailed();
    }
    struct Closer {
        sqlite3 *db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{handle};
    auto exec = [&](const char *sql) {
        if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            unpackFailed();
    };
    exec("PRAGMA trusted_schema=OFF");
    exec("PRAGMA journal_mode=DELETE");
    exec("PRAGMA foreign_keys=ON");
    exec("BEGIN IMMEDIATE");
    // Snapshots made before folder-file passwords were kept have no such table.
    bool savedPasswords = false;
    {
        SqlStatement table(handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                   "name = 'saved_folder_passwords'");
        savedPasswords = table.step();
    }
    for (const Summary &folder : archive.manifest.folders) {
        if (archive.selected.contains(folder.id))
            continue;
        const QString id = folder.id.toString(QUuid::WithoutBraces);
        SqlStatement flags(handle, "SELECT flags FROM folders WHERE id = ?1");
        flags.bind(1, id);
        if (!flags.step() ||
            (flags.integer(0) & int64_t(FolderFlags::Default | FolderFlags::Archive)) != 0)
            continue;
        if (savedPasswords)
            SqlStatement(handle, "DELETE FROM saved_folder_passwords WHERE folder_id = ?1")
                .bind(1, id)
                .run();
        SqlStatement(handle, "DELETE FROM folders WHERE id = ?1").bind(1, id).run();
    }
    // Which kept folder the first sign-in removes is this device's record,
    // written once the replaced account is aside; an archive names none.
    SqlStatement(handle, "DELETE FROM meta WHERE key = ?1")
        .bind(1, QLatin1String(BackupImport::kReplacedMeta))
        .run();
    SqlStatement(handle, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)")
        .bind(1, QLatin1String(BackupImport::kNewDeviceMeta))
        .bind(2, QByteArray("1"))
        .run();
    exec("COMMIT");
}

// The folder ids kept in the staged database.
QSet<QUuid> keptFolders(const QString &path) {
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    struct Closer {
        sqlite3 *db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{handle};
    QSet<QUuid> kept;
    try {
        SqlStatement query(handle, "SELECT id FROM folders");
        while (query.step())
            kept.insert(QUuid(query.text(0)));
    } catch (const AccountError &) {
        unpackFailed();
    }
    return kept;
}

} // namespace

BackupImport::BackupImport(QString applicationRoot) : _root(std::move(applicationRoot)) {}

void BackupImport::setCheckpointForTesting(std::function<void(Step)> checkpoint) {
    g_checkpoint = std::move(checkpoint);
}

bool BackupImport::adoptDevice(AccountDatabase &db, AccountKeyring &keys, const QString &address,
                               const QString &deviceInfo) {
    const QString marker = QLatin1String(kNewDeviceMeta);
    if (db.meta(marker).isEmpty())
        return false;
    const std::vector<Summary> identity = FolderTable::list(db, keys, FolderTable::Role::Identity);
    if (identity.size() != 1)
        throw AccountError::damagedDatabase();
    // Which device's log the archive carried: named by the export or, in an
    // archive made while archives still held the exporting device's key, the
    // public half of that key. The key itself is never used: it goes.
    QString exporter = QString::fromUtf8(db.meta(QLatin1String(kExporterMeta)));
    if (exporter.isEmpty()) {
        try {
            exporter = DeviceRecords::publicIdOf(
                IdentityKeys::load(db, keys, QLatin1String(IdentityKeys::kDevice)).publicKey());
        } catch (const AccountError &) {
        }
    }
    const SigningKey deviceKey = SigningKey::generate();
    const TrustedDevice device = DeviceRecords::describe(deviceKey.publicKey(), deviceInfo);
    AccountDatabase::Transaction transaction(db);
    SqlStatement(db.handle(), "DELETE FROM identity_keys WHERE name = ?1")
        .bind(1, QLatin1String(IdentityKeys::kDevice))
        .run();
    IdentityKeys::store(db, keys, identity.front().id, QLatin1String(IdentityKeys::kDevice),
                        deviceKey);
    DeviceRecords::insert(db, keys, device);
    SyncJournal::startAfresh(db, keys, address, deviceKey, device, exporter);
    SqlStatement(db.handle(), "DELETE FROM meta WHERE key = ?1").bind(1, marker).run();
    SqlStatement(db.handle(), "DELETE FROM meta WHERE key = ?1")
        .bind(1, QLatin1String(kExporterMeta))
        .run();
    db.setMeta(QLatin1String(kArchiveDeviceMeta), QByteArrayLiteral("1"));
    transaction.commit();
    return true;
}

QString BackupImport::makeWay(const QString &applicationRoot, const QString &address) {
    const QString directory = AccountStore(applicationRoot).directoryOf(address);
    if (directory.isEmpty() || !QFileInfo(directory).isDir())
        return {};
    {
        const RawDatabase db(directory);
        if (!db.handle)
            return {};
        try {
            SqlStatement marked(db.handle,
                                "SELECT 1 FROM meta WHERE key = ?1 OR key = ?2 OR key = ?3");
            marked.bind(1, QLatin1String(kNewDeviceMeta))
                .bind(2, QLatin1String(kArchiveDeviceMeta))
                .bind(3, QLatin1String(SyncState::kRevokedHereMeta));
            if (!marked.step())
                return {};
        } catch (const AccountError &) {
            return {};
        }
    }
    std::unique_ptr<AccountLock> lock;
    try {
        lock = AccountLock::tryAcquire(directory);
    } catch (const AccountError &) {
        return {};
    }
    if (!lock)
        return {};
    const QString kept = keepAside(applicationRoot, directory, address);
    lock.reset();
    if (!kept.isEmpty())
        flushQuietly(AccountStore(applicationRoot).accountsDirectory());
    return kept;
}

void BackupImport::putBack(const QString &kept, const QString &accountDirectory) {
    if (!kept.isEmpty() && renamePath(kept, accountDirectory))
        flushQuietly(QFileInfo(accountDirectory).absolutePath());
}

void BackupImport::dropKept(const QString &applicationRoot, const QString &address) {
    const QString directory = AccountStore(applicationRoot).directoryOf(address);
    if (directory.isEmpty())
        return;
    QString name;
    {
        const RawDatabase db(directory);
        if (!db.handle)
            return;
        try {
            SqlStatement named(db.handle, "SELECT value FROM meta WHERE key = ?1");
            named.bind(1, QLatin1String(kReplacedMeta));
            if (!named.step())
                return;
            name = QString::fromUtf8(named.blob(0));
            SqlStatement(db.handle, "DELETE FROM meta WHERE key = ?1")
                .bind(1, QLatin1String(kReplacedMeta))
                .run();
        } catch (const AccountError &) {
            return;
        }
    }
    // One folder directly under "replaced", named "<date>-<time>-<address>"
    // (perhaps with "-<n>" after it) for this account.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.section(QLatin1Char('-'), 2, 2) != address)
        return;
    const QDir kept(applicationRoot + QLatin1Char('/') + QLatin1String(kKeptFolder));
    const QFileInfo info(kept.filePath(name));
    if (info.isDir() && !info.isSymLink())
        QDir(info.filePath()).removeRecursively();
}

void BackupImport::recover() const {
    const AccountStore store(_root);
    const QDir staging(_root + QLatin1Char('/') + QLatin1String(kStagingFolder));
    for (const QString &entry :
         staging.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString work = staging.filePath(entry);
        const QString old = work + QLatin1Char('/') + QLatin1String(kOldFolder);
        if (QFileInfo(old).isDir()) {
            // Moved aside and never replaced: the account goes back. Replaced:
            // it is kept until the new one has been signed in to.
            try {
                const AccountHeader header = AccountHeader::load(AccountStore::headerPath(old));
                const QString target = store.directoryOf(header.address);
                if (!target.isEmpty() && !QFileInfo::exists(target))
                    renamePath(old, target);
                else if (!target.isEmpty()) {
                    const QString kept = keepAside(_root, old, header.address);
                    if (!kept.isEmpty())
                        recordKept(target, kept);
                }
            } catch (const AccountError &) {
            }
            // An account folder is never removed with the staging.
            if (QFileInfo(old).isDir())
                continue;
        }
        QDir(work).removeRecursively();
    }
}

AccountInfo BackupImport::run(const QString &archivePath, const RestoreOptions &options) {
    std::lock_guard guard(g_importMutex);
    recover();
    const AccountStore store(_root);
    const QString stagingRoot = _root + QLatin1Char('/') + QLatin1String(kStagingFolder);
    const QString work =
        stagingRoot + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString staged = work + QLatin1Char('/') + QLatin1String(kNewFolder);
    if (!PrivateFiles::ensureDirectory(stagingRoot) || !PrivateFiles::ensureDirectory(work) ||
        !PrivateFiles::ensureDirectory(staged))
        unpackFailed();

    AccountInfo info;
    QString target;
    try {
        BackupArchive::Checked archive =
            BackupArchive::open(archivePath, AccountStore::databasePath(staged), options);
        info = AccountInfo{.address = archive.header.address, .name = archive.header.name};
        target = store.directoryOf(info.address);
        if (target.isEmpty())
            throw ExchangeError(QStringLiteral("The account archive is damaged."));
        // Default and archive folders stay whatever was chosen.
        for (const Summary &folder : archive.manifest.folders)
            if (folder.flags & (FolderFlags::Default | FolderFlags::Archive))
                archive.selected.insert(folder.id);
        prepareDatabase(AccountStore::databasePath(staged), archive);
        const QSet<QUuid> kept = keptFolders(AccountStore::databasePath(staged));

        QFile header(AccountStore::headerPath(staged));
        if (!PrivateFiles::open(header, QIODevice::WriteOnly | QIODevice::Truncate) ||
            header.write(archive.headerBytes) != archive.headerBytes.size() || !header.flush())
            unpackFailed();
        header.close();

        archive.selected = kept;
        BackupArchive::forEachFile(archive, [&](const QUuid &folderId, const QUuid &secretId,
                                                const BackupManifest::Entry &entry,
                                                const BackupArchive::Feed &feed) {
            const QString folder = QStringLiteral("%1/files/%2/%3")
                                       .arg(staged, folderId.toString(QUuid::WithoutBraces),
                                            secretId.toString(QUuid::WithoutBraces));
            if (!PrivateFiles::ensureDirectory(staged + QStringLiteral("/files")) ||
                !PrivateFiles::ensureDirectory(QFileInfo(folder).absolutePath()) ||
                !PrivateFiles::ensureDirectory(folder))
                unpackFailed();
            QFile out(folder + QLatin1Char('/') + entry.name.section(QLatin1Char('/'), 3));
            if (!PrivateFiles::open(out, QIODevice::WriteOnly | QIODevice::Truncate))
                unpackFailed();
            crypto_hash_sha256_state hash;
            crypto_hash_sha256_init(&hash);
            uint64_t size = 0;
            feed([&](QByteArrayView piece) {
                crypto_hash_sha256_update(&hash,
                                          reinterpret_cast<const unsigned char *>(piece.data()),
                                          uint64_t(piece.size()));
                size += uint64_t(piece.size());
                if (out.write(piece.data(), piece.size()) != piece.size())
                    unpackFailed();
            });
            QByteArray digest(crypto_hash_sha256_BYTES, '\0');
            crypto_hash_sha256_final(&hash, reinterpret_cast<unsigned char *>(digest.data()));
            // Read a second time: it must still be what was checked.
            if (size != entry.size || digest != entry.sha256 || !out.flush())
                throw ExchangeError(QStringLiteral("The account archive is damaged."));
        });
        flushTree(staged);
    } catch (const ExchangeError &) {
        QDir(work).removeRecursively();
        throw;
    } catch (const AccountError &) {
        QDir(work).removeRecursively();
        throw;
    } catch (const FileError &) {
        QDir(work).removeRecursively();
        throw;
    }
    checkpoint(Step::Staged);

    if (!PrivateFiles::ensureDirectory(store.accountsDirectory())) {
        QDir(work).removeRecursively();
        throw ExchangeError(QStringLiteral("The account's folder could not be created."));
    }
    std::unique_ptr<AccountLock> lock;
    if (QFileInfo::exists(target)) {
        // Replaced only while nobody is signed in to it on this device.
        lock = AccountLock::tryAcquire(target);
        if (!lock) {
            QDir(work).removeRecursively();
            throw ExchangeError(
                QStringLiteral("The account %1 is signed in on this device; sign out of it first.")
                    .arg(nameIn(target)));
        }
        if (!renamePath(target, work + QLatin1Char('/') + QLatin1String(kOldFolder))) {
            lock.reset();
            QDir(work).removeRecursively();
            throw ExchangeError(QStringLiteral("The account could not be replaced."));
        }
        flushPath(work);
        flushPath(store.accountsDirectory());
        checkpoint(Step::MovedAside);
    }
    if (!renamePath(staged, target)) {
        lock.reset();
        recover(); // puts the old account back
        throw ExchangeError(QStringLiteral("The account could not be replaced."));
    }
    flushPath(store.accountsDirectory());
    checkpoint(Step::MovedIn);
    lock.reset();
    // Nothing in the archive proves it is this account's: the replaced
    // folder is kept whole until the new account has been signed in to.
    const QString old = work + QLatin1Char('/') + QLatin1String(kOldFolder);
    if (QFileInfo(old).isDir()) {
        const QString kept = keepAside(_root, old, info.address);
        if (kept.isEmpty())
            return info; // left in staging: the next recovery keeps it aside
        recordKept(target, kept);
    }
    QDir(work).removeRecursively();
    return info;
}

} // namespace tvmcore
