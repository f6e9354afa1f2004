#include "backup/BackupArchive.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountHeader.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/IdentityKeys.h"
#include "account/SqlStatement.h"
#include "backup/BackupImport.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExportArchive.h"
#include "exchange/FolderSecrets.h"
#include "exchange/ZipWriter.h"
#include "files/FileCipher.h"
#include "files/FileError.h"
#include "files/FileStore.h"
#include "runtime/PrivateFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUuid>

#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>

namespace tvmcore {
namespace {

constexpr int64_t kMaxHeaderBytes = 64 * 1024;
// A stored file's entry may be a little larger than the plaintext limit.
constexpr int64_t kMaxStoredFileBytes = int64_t(FileCipher::kMaxPlainBytes) + (int64_t(1) << 26);
// How often the disk's free space is looked at again while unpacking.
constexpr int64_t kFreeSpaceRecheckBytes = int64_t(64) << 20;

BackupArchive::FreeSpace freeSpaceProbe;

int64_t freeSpaceAt(const QString &directory) {
    if (freeSpaceProbe)
        return freeSpaceProbe(directory);
    const QStorageInfo disk(directory);
    return disk.isValid() ? disk.bytesAvailable() : 0;
}

[[noreturn]] void noRoom() {
    throw ExchangeError(QStringLiteral("There is not enough free disk space to unpack the "
                                       "archive."));
}

[[noreturn]] void damaged() {
    throw ExchangeError(QStringLiteral("The account archive is damaged."));
}

ZipReader::Limits archiveLimits() {
    return ZipReader::Limits{.maxEntries = BackupManifest::kMaxEntries + 1,
                             .maxEntryBytes = std::max(kMaxStoredFileBytes,
                                                       BackupArchive::kMaxDatabaseBytes),
                             .maxTotalBytes = INT64_MAX};
}

class Sha256 {
public:
    Sha256() { crypto_hash_sha256_init(&_state); }
    void add(QByteArrayView piece) {
        crypto_hash_sha256_update(&_state, reinterpret_cast<const unsigned char *>(piece.data()),
                                  uint64_t(piece.size()));
        _size += uint64_t(piece.size());
    }
    QByteArray finish() {
        QByteArray digest(crypto_hash_sha256_BYTES, '\0');
        crypto_hash_sha256_final(&_state, reinterpret_cast<unsigned char *>(digest.data()));
        return digest;
    }
    uint64_t size() const { return _size; }

private:
    crypto_hash_sha256_state _state;
    uint64_t _size = 0;
};

// Size and SHA-256 of a file on disk.
BackupManifest::Entry describeFile(const QString &name, const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(file.exists() ? QStringLiteral("A stored file could not be read.")
                                      : QStringLiteral("A stored file is missing."));
    Sha256 hash;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            throw FileError(QStringLiteral("A stored file could not be read."));
        if (n == 0)
            break;
        hash.add(QByteArrayView(buffer.constData(), n));
    }
    return BackupManifest::Entry{.name = name, .size = hash.size(), .sha256 = hash.finish()};
}

// Removes a scratch file on every path.
class ScratchFile {
public:
    explicit ScratchFile(QString path) : _path(std::move(path)) {}
    ~ScratchFile() { QFile::remove(_path); }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    const QString &path() const { return _path; }

private:
    QString _path;
};

QString idText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces);
}

// The snapshot must be an account database of ours and nothing more: no
// damaged page, a schema exactly as we make it at its version (no trigger,
// view or index of anyone else's), the folders the manifest names.
QByteArray checkSnapshot(const QString &path, const BackupManifest &manifest,
                         const AccountHeader &header) {
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    struct Closer {
        sqlite3 *db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    if (rc != SQLITE_OK)
        damaged();
    try {
        sqlite3_exec(db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
        {
            SqlStatement check(db, "PRAGMA integrity_check");
            if (!check.step() || check.text(0) != QLatin1String("ok"))
                damaged();
        }
        int64_t version = 0;
        {
            SqlStatement query(db, "PRAGMA user_version");
            version = query.step() ? query.integer(0) : 0;
        }
        if (version > AccountDatabase::kSchemaVersion)
            throw ExchangeError(QStringLiteral("This archive was made by a newer version."));
        if (version < 1)
            damaged();
        if (AccountDatabase::schemaOf(db) != AccountDatabase::referenceSchema(int(version)))
            damaged();

        QSet<QString> users;
        QString identity;
        {
            SqlStatement query(db, "SELECT id, role FROM folders");
            while (query.step()) {
                if (query.text(1) == QLatin1String("identity"))
                    identity = identity.isEmpty() ? query.text(0) : QStringLiteral("-");
                else
                    users.insert(query.text(0));
            }
        }
        if (identity != idText(manifest.identity.id) ||
            users.size() != qsizetype(manifest.folders.size()))
            damaged();
        for (const Summary &folder : manifest.folders)
            if (!users.contains(idText(folder.id)))
                damaged();
        SqlStatement keyId(db, "SELECT value FROM meta WHERE key = 'key_id'");
        if (!keyId.step())
            damaged();
        const QByteArray id = keyId.blob(0);
        if (!header.find(id))
            damaged();
        return id;
    } catch (const AccountError &) {
        damaged();
    }
}

// An archive is no device of the account: the snapshot keeps no device's
// signing key (gone from every page of the file), only the public id of the
// device whose log its sync state is.
void leaveDeviceOut(const QString &path, const QString &deviceId) {
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    struct Closer {
        sqlite3 *db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    const auto exec = [&](const char *sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw ExchangeError(QStringLiteral("The export could not be written."));
    };
    if (rc != SQLITE_OK)
        throw ExchangeError(QStringLiteral("The export could not be written."));
    try {
        exec("PRAGMA trusted_schema=OFF");
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA secure_delete=ON");
        exec("BEGIN IMMEDIATE");
        SqlStatement(db, "DELETE FROM identity_keys WHERE name = ?1")
            .bind(1, QLatin1String(IdentityKeys::kDevice))
            .run();
        SqlStatement(db, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)")
            .bind(1, QLatin1String(BackupImport::kExporterMeta))
            .bind(2, deviceId.toUtf8())
            .run();
        exec("COMMIT");
        exec("VACUUM");
    } catch (const AccountError &) {
        throw ExchangeError(QStringLiteral("The export could not be written."));
    }
}

} // namespace

void BackupArchive::setFreeSpaceForTesting(FreeSpace probe) {
    freeSpaceProbe = std::move(probe);
}

void BackupArchive::exportTo(AccountSession &session, const QString &path,
                             const QString &scratchDirectory) {
    if (path.isEmpty())
        throw ExchangeError(QStringLiteral("No file was chosen to export to."));
    if (!PrivateFiles::ensureDirectory(scratchDirectory))
        throw ExchangeError(QStringLiteral("The export could not be started."));
    const ScratchFile snapshot(scratchDirectory + QStringLiteral("/backup-") +
                               idText(QUuid::createUuid()) + QStringLiteral(".db"));
    const QByteArray headerBytes = [&] {
        QFile file(AccountStore::headerPath(session.directory()));
        if (!file.open(QIODevice::ReadOnly))
            throw ExchangeError(QStringLiteral("The account's header could not be read."));
        return file.readAll();
    }();

    BackupManifest manifest;
    manifest.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    manifest.address = session.account().address;
    manifest.accountName = session.account().name;
    manifest.identity = session.identityFolder();
    manifest.folders = session.folders();

    {
        // One statement on the account's own connection: a consistent copy,
        // written without its write-ahead log.
        const auto db = session.database();
        SqlStatement vacuum(db->handle(), "VACUUM INTO ?1");
        vacuum.bind(1, snapshot.path()).run();
    }
    leaveDeviceOut(snapshot.path(), session.accountData().deviceId);
    manifest.entries.push_back(
        BackupManifest::Entry{.name = QLatin1String(BackupManifest::kHeaderEntry),
                              .size = uint64_t(headerBytes.size()),
                              .sha256 = [&] {
                                  Sha256 hash;
                                  hash.add(headerBytes);
                                  return hash.finish();
                              }()});
    manifest.entries.push_back(
        describeFile(QLatin1String(BackupManifest::kDatabaseEntry), snapshot.path()));

    struct Stored {
        QString entry;
        QString source;
        uint64_t size;
    };
    std::vector<Stored> files;
    const FileStore store(session.directory());
    for (const Summary &folder : manifest.folders)
        for (const FolderSecrets::Stored &secret : FolderSecrets::all(session, folder.id))
            for (const auto &[name, key] : secret.entry.record.fileKeys) {
                const QString entry = QStringLiteral("files/%1/%2/%3")
                                          .arg(idText(folder.id), idText(secret.id), name);
                const QString source = store.pathOf(folder.id, secret.id, name);
                BackupManifest::Entry described = describeFile(entry, source);
                // A stored file is named by its SHA-256: one that is not
                // would fail every import of the archive.
                if (QString::fromLatin1(described.sha256.toHex()) != name)
                    throw FileError(QStringLiteral("A stored file is damaged."));
                files.push_back(Stored{entry, source, described.size});
                manifest.entries.push_back(std::move(described));
            }

    ExportArchive::write(path, scratchDirectory, [&](ZipWriter &zip) {
        zip.add(QLatin1String(BackupManifest::kFileName), manifest.write());
        zip.add(QLatin1String(BackupManifest::kHeaderEntry), headerBytes);
        ExportArchive::addFile(zip, QLatin1String(BackupManifest::kDatabaseEntry), snapshot.path(),
                               manifest.entries[1].size);
        for (const Stored &file : files)
            ExportArchive::addFile(zip, file.entry, file.source, file.size);
    });
}

namespace {

BackupManifest readManifest(ZipReader &zip) {
    const int64_t index = zip.indexOf(QLatin1String(BackupManifest::kFileName));
    if (index < 0)
        throw ExchangeError(QStringLiteral("This file is not an account archive."));
    return BackupManifest::read(zip.read(index, BackupManifest::kMaxBytes));
}

AccountHeader parseHeader(const QByteArray &bytes, const BackupManifest &manifest) {
    try {
        AccountHeader header = AccountHeader::parse(bytes);
        if (header.address != manifest.address)
            damaged();
        return header;
    } catch (const AccountError &) {
        damaged();
    }
}

ZipReader openZip(const std::function<ZipReader()> &open) {
    try {
        return open();
    } catch (const ExchangeError &) {
        throw ExchangeError(QStringLiteral("This file is not an account archive."));
    }
}

} // namespace

Inventory BackupArchive::inventory(const QByteArray &bytes, const AccountStore &store) {
    ZipReader zip = openZip([&] { return ZipReader::fromBytes(bytes, archiveLimits()); });
    const BackupManifest manifest = readManifest(zip);
    const int64_t index = zip.indexOf(QLatin1String(BackupManifest::kHeaderEntry));
    if (index < 0)
        damaged();
    parseHeader(zip.read(index, kMaxHeaderBytes), manifest);
    const QString directory = store.directoryOf(manifest.address);
    Inventory inventory{.address = manifest.address,
                        .identity = manifest.identity,
                        .folders = manifest.folders,
                        .exists = !directory.isEmpty() &&
                                  QFileInfo::exists(AccountStore::headerPath(directory))};
    // The account it would replace, by the name this device knows it by:
    // the archive's own name is whatever its maker wrote.
    if (inventory.exists) {
        try {
            inventory.existingName = AccountHeader::load(AccountStore::headerPath(directory)).name;
        } catch (const AccountError &) {
        }
    }
    return inventory;
}

BackupArchive::Checked BackupArchive::open(const QString &path, const QString &databasePath,
                                           const RestoreOptions &options) {
    ZipReader zip = openZip([&] { return ZipReader::open(path, archiveLimits()); });
    BackupManifest manifest = readManifest(zip);

    // Exactly the entries the manifest lists, and the manifest.
    if (zip.names().size() != qsizetype(manifest.entries.size()) + 1)
        damaged();
    QSet<QString> listed;
    for (const BackupManifest::Entry &entry : manifest.entries)
        listed.insert(entry.name);
    for (const QString &name : zip.names())
        if (name != QLatin1String(BackupManifest::kFileName) && !listed.contains(name))
            damaged();

    // Every entry's size and SHA-256; the snapshot is written out on the way.
    QByteArray headerBytes;
    for (const BackupManifest::Entry &entry : manifest.entries) {
        const int64_t index = zip.indexOf(entry.name);
        const bool isHeader = entry.name == QLatin1String(BackupManifest::kHeaderEntry);
        const bool isDatabase = entry.name == QLatin1String(BackupManifest::kDatabaseEntry);
        const int64_t limit = isHeader     ? kMaxHeaderBytes
                              : isDatabase ? kMaxDatabaseBytes
                                           : kMaxStoredFileBytes;
        if (isDatabase && entry.size > uint64_t(limit))
            throw ExchangeError(QStringLiteral("The archive's database is larger than 4 GiB; "
                                               "it cannot be unpacked."));
        if (entry.size > uint64_t(limit))
            damaged();
        const QString directory = QFileInfo(databasePath).absolutePath();
        if (isDatabase && int64_t(entry.size) > freeSpaceAt(directory) - kFreeSpaceMargin)
            noRoom();
        int64_t unchecked = 0; // written since the free space was last looked at
        QFile out(databasePath);
        if (isDatabase &&
            (QFileInfo::exists(databasePath) || !PrivateFiles::ensureFile(databasePath) ||
             !PrivateFiles::open(out, QIODevice::WriteOnly | QIODevice::Truncate)))
            throw ExchangeError(QStringLiteral("The archive could not be unpacked."));
        Sha256 hash;
        zip.read(index, int64_t(std::min<uint64_t>(entry.size, INT64_MAX - 1)) + 1,
                 [&](QByteArrayView piece) {
                     hash.add(piece);
                     if (hash.size() > entry.size)
                         damaged();
                     if (isHeader) {
                         headerBytes.append(piece);
                     } else if (isDatabase) {
                         // Whatever else fills the disk meanwhile, the margin stays.
                         unchecked += piece.size();
                         if (unchecked >= kFreeSpaceRecheckBytes) {
                             unchecked = 0;
                             if (freeSpaceAt(directory) - piece.size() < kFreeSpaceMargin)
                                 noRoom();
                         }
                         if (out.write(piece.data(), piece.size()) != piece.size())
                             throw ExchangeError(
                                 QStringLiteral("The archive could not be unpacked."));
                     }
                 });
        if (hash.size() != entry.size || hash.finish() != entry.sha256)
            damaged();
        if (isDatabase && !out.flush())
            throw ExchangeError(QStringLiteral("The archive could not be unpacked."));
    }
    AccountHeader header = parseHeader(headerBytes, manifest);
    QByteArray keyId = checkSnapshot(databasePath, manifest, header);

    if (options.selectedFolders.empty())
        throw ExchangeError(QStringLiteral("Choose at least one folder to restore."));
    QSet<QUuid> selected;
    for (const Summary &choice : options.selectedFolders) {
        if (std::none_of(manifest.folders.begin(), manifest.folders.end(),
                         [&](const Summary &folder) { return folder.id == choice.id; }))
            throw ExchangeError(QStringLiteral("A chosen folder is not in the archive."));
        selected.insert(choice.id);
    }
    return Checked{.zip = std::move(zip),
                   .manifest = std::move(manifest),
                   .header = std::move(header),
                   .headerBytes = std::move(headerBytes),
                   .databasePath = databasePath,
                   .keyId = std::move(keyId),
                   .selected = std::move(selected)};
}

namespace {

// Whether the snapshot holds a secret of that id in that folder.
class SecretRows {
public:
    explicit SecretRows(const QString &databasePath) {
        if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &_db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
            sqlite3_close(_db);
            _db = nullptr;
            damaged();
        }
    }
    ~SecretRows() { sqlite3_close_v2(_db); }
    SecretRows(const SecretRows &) = delete;
    SecretRows &operator=(const SecretRows &) = delete;

    bool has(const QUuid &folderId, const QUuid &secretId) const {
        try {
            SqlStatement query(_db, "SELECT 1 FROM secrets WHERE folder_id = ?1 AND id = ?2");
            query.bind(1, idText(folderId)).bind(2, idText(secretId));
            return query.step();
        } catch (const AccountError &) {
            damaged();
        }
    }

private:
    sqlite3 *_db = nullptr;
};

} // namespace

void BackupArchive::forEachFile(
    Checked &archive,
    const std::function<void(const QUuid &, const QUuid &, const BackupManifest::Entry &,
                             const Feed &)> &visit,
    const Referenced &referenced) {
    // Every file is named by a record before the first is written: a file
    // no secret names would only take room until a sweep found it.
    {
        const SecretRows rows(archive.databasePath);
        for (const BackupManifest::Entry &entry : archive.manifest.entries) {
            if (!entry.name.startsWith(QLatin1String("files/")))
                continue;
            const QStringList parts = entry.name.split(QLatin1Char('/'));
            const QUuid folderId(parts[1]);
            const QUuid secretId(parts[2]);
            if (!archive.selected.contains(folderId))
                continue;
            if (!rows.has(folderId, secretId) ||
                (referenced && !referenced(folderId, secretId, parts[3])))
                damaged();
        }
    }
    for (const BackupManifest::Entry &entry : archive.manifest.entries) {
        if (!entry.name.startsWith(QLatin1String("files/")))
            continue;
        const QStringList parts = entry.name.split(QLatin1Char('/'));
        const QUuid folderId(parts[1]);
        if (!archive.selected.contains(folderId))
            continue;
        if (int64_t(entry.size) >
            freeSpaceAt(QFileInfo(archive.databasePath).absolutePath()) - kFreeSpaceMargin)
            noRoom();
        const int64_t index = archive.zip.indexOf(entry.name);
        visit(folderId, QUuid(parts[2]), entry,
              [&](const auto &piece) { archive.zip.read(index, int64_t(entry.size) + 1, piece); });
    }
}

} // namespace tvmcore
