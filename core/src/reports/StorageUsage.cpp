/*
 * Adds up the bytes a session's folders take, in two parts. The database first supplies the
 * lengths of secret rows and event log per folder; then the named files are looked up on disk.
 * File figures are gathered in a map keyed by folder and copied out in a second pass over the
 * folder list, which restores the list's order.
 */
#include "reports/StorageUsage.h"

#include "account/AccountDatabase.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/SqlStatement.h"
#include "files/FileStore.h"
#include "reports/NamedFiles.h"

#include <QFileInfo>

#include <map>

namespace tvmcore {
namespace {

// The SQL must take the folder id as its one parameter and return an integer in its first column.
// No row gives 0, and a negative number is raised to 0 because the unsigned cast would make it
// huge.
uint64_t sum(const AccountDatabase &db, const char *sql, const QString &folderId) {
    SqlStatement query(db.handle(), sql);
    query.bind(1, folderId);
    return query.step() ? uint64_t(std::max<int64_t>(0, query.integer(0))) : 0;
}

FolderUsage folderUsage(const AccountDatabase &db, const Summary &folder) {
    const QString id = AccountKeyring::idText(folder.id);
    // SUM over no rows is NULL in SQL; the outer COALESCE turns that into 0 for an empty folder.
    const uint64_t rows = sum(db,
                              "SELECT COALESCE(SUM(length(meta) + length(body)), 0) FROM secrets "
                              "WHERE folder_id = ?1",
                              id);
    // length counts characters in text but bytes in a blob, hence the casts: é is 1 as text and 2
    // as UTF-8 bytes. The inner COALESCE calls matter because one NULL column would make the row's
    // whole sum NULL, and SUM would skip that row.
    const uint64_t log =
        sum(db,
            "SELECT COALESCE(SUM(length(CAST(time AS BLOB)) + length(CAST(commit_hash AS BLOB)) + "
            "COALESCE(length(CAST(secret_id AS BLOB)), 0) + COALESCE(length(snapshot), 0)), 0) "
            "FROM event_log WHERE folder_id = ?1",
            id) +
        sum(db, "SELECT COALESCE(SUM(length(head)), 0) FROM event_heads WHERE folder_id = ?1", id);
    return FolderUsage{.folder = folder, .firstSize = rows, .secondSize = log};
}

} // namespace

AccountUsage StorageUsage::of(const AccountSession &session) {
    // Held until the end, so the database object outlives both parts.
    const std::shared_ptr<AccountDatabase> db = session.database();
    const std::vector<Summary> folders = session.folders();

    AccountUsage usage;
    uint64_t folderTotal = 0;
    for (const Summary &folder : folders) {
        usage.folders.folders.push_back(folderUsage(*db, folder));
        folderTotal += usage.folders.folders.back().firstSize;
        folderTotal += usage.folders.folders.back().secondSize;
    }
    usage.folders.totalSize = UInt128(folderTotal);

    std::vector<QUuid> ids;
    for (const Summary &folder : folders)
        ids.push_back(folder.id);
    const FileStore store(session.directory());
    // Per folder, in list order: its bytes, and per file name the secrets
    // that name it, both in the order the files were met.
    struct Files {
        uint64_t bytes = 0;
        std::vector<QString> names;
        std::map<QString, std::vector<QString>> secrets;
    };
    std::map<QUuid, Files> byFolder;
    uint64_t fileTotal = 0;
    for (const NamedFile &file : NamedFiles::of(*db, *session.keyring(), ids)) {
        // The path depends on the secret as well as the name. If two secrets name a.txt, with 10
        // and 20 bytes on disk, the folder gets 30 bytes and one name with two secrets.
        const QFileInfo onDisk(store.pathOf(file.folderId, file.secretId, file.fileName));
        const uint64_t size = onDisk.isFile() ? uint64_t(onDisk.size()) : 0;
        Files &entry = byFolder[file.folderId];
        entry.bytes += size;
        fileTotal += size;
        std::vector<QString> &secrets = entry.secrets[file.fileName];
        // An empty list means the name is new in this folder. The names vector records that order,
        // which the sorted map loses.
        if (secrets.empty())
            entry.names.push_back(file.fileName);
        secrets.push_back(AccountKeyring::idText(file.secretId));
    }
    for (const Summary &folder : folders) {
        const auto found = byFolder.find(folder.id);
        // A folder without named files gets no entry here, though it is still listed in
        // usage.folders.
        if (found == byFolder.end())
            continue;
        tvm::OrderedMap<QString, tvm::OrderedSet<QString>> names;
        for (const QString &name : found->second.names) {
            tvm::OrderedSet<QString> secrets;
            for (const QString &secret : found->second.secrets[name])
                secrets.insert(secret);
            names.insert(name, std::move(secrets));
        }
        usage.files.byFolder.insert(folder,
                                    std::pair(UInt128(found->second.bytes), std::move(names)));
    }
    usage.files.totalSize = UInt128(fileTotal);
    return usage;
}

} // namespace tvmcore
