/*
 * Applies folder changes to the account database of one session. A change does its checks first,
 * then opens a transaction and writes the row and the audit record, with a sync journal entry
 * where servers should hear of it. The commit comes last, so these land together. Lookups go
 * through the session's folder list, and database and keyring are fetched from the session for
 * each change. Deleting has a second stage after its commit, for the key, the search data and the
 * stored files.
 */
#include "folders/AccountFolders.h"
#include "ffi/api/types/FolderFlags.h"

#include "account/AccountDatabase.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/FolderTable.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "audit/AuditLog.h"
#include "eventlog/FolderEventLog.h"
#include "folders/FolderFiles.h"
#include "search/AccountSearch.h"
#include "sync/SyncJournal.h"

#include <QDir>

#include <algorithm>

namespace tvmcore {
namespace {

// Trims only for the test: "   " is refused, while " Work " passes and keeps its spaces. Callers
// use it for its throw and store their own `name`.
QString checkedName(const QString &name) {
    if (name.trimmed().isEmpty())
        throw AccountError(QStringLiteral("The folder name must not be empty."));
    return name;
}

} // namespace

std::vector<Summary> AccountFolders::list() const {
    return _session.folders();
}

// Returns a copy, so a caller can edit the summary before anything is written.
Summary AccountFolders::find(const QUuid &folderId) const {
    const std::vector<Summary> folders = list();
    const auto found = std::find_if(folders.begin(), folders.end(),
                                    [&](const Summary &folder) { return folder.id == folderId; });
    if (found == folders.end())
        throw AccountError(QStringLiteral("The folder is not part of the account."));
    return *found;
}

Summary AccountFolders::create(const QString &name) {
    checkedName(name);
    const auto db = _session.database();
    const auto keys = _session.keyring();
    AccountDatabase::Transaction transaction(*db);
    // The 0 is the flags argument: a plain folder starts with no flag set, so unlike the
    // authenticator folder it takes part in sync at once.
    const Summary folder =
        FolderTable::insert(*db, *keys, FolderTable::Role::User, name, 0, _session.keyDerivation());
    AuditLog::record(*db, *keys, AuditEvent::folder(AuditType::CreateFolder, folder.id));
    SyncJournal(_session, *db, *keys).folderPut(folder);
    transaction.commit();
    return folder;
}

Summary AccountFolders::rename(const QUuid &folderId, const QString &name) {
    checkedName(name);
    // Throws for an unknown id before the transaction starts. Without this, the UPDATE would match
    // no row and a rename would still be logged and journalled.
    Summary folder = find(folderId);
    folder.name = name;
    const QString id = AccountKeyring::idText(folderId);
    const auto db = _session.database();
    const auto keys = _session.keyring();
    AccountDatabase::Transaction transaction(*db);
    SqlStatement update(db->handle(), "UPDATE folders SET name = ?1 WHERE id = ?2");
    // The column holds the sealed form of the UTF-8 name, not readable text.
    update.bind(1, keys->seal(SealedFields::kFolderName, id, {}, name.toUtf8())).bind(2, id).run();
    FolderEventLog(*db, *keys).folderRenamed(folder);
    AuditLog::record(*db, *keys, AuditEvent::folder(AuditType::RenameFolder, folderId));
    SyncJournal(_session, *db, *keys).folderPut(folder);
    transaction.commit();
    return folder;
}

void AccountFolders::remove(const QUuid &folderId) {
    const Summary folder = find(folderId);
    // Both refusals come before the first write. The flags are those the session lists now, not
    // ones a caller supplied.
    if (folder.flags & FolderFlags::Default)
        throw AccountError(QStringLiteral("The default folder cannot be deleted."));
    if (folder.flags & FolderFlags::Archive)
        throw AccountError(QStringLiteral("The archive folder cannot be deleted."));
    const QString id = AccountKeyring::idText(folderId);
    const auto db = _session.database();
    const auto keys = _session.keyring();
    {
        AccountDatabase::Transaction transaction(*db);
        // Named one by one rather than left to the foreign keys, so that a
        // table without a cascade cannot keep half a folder.
        for (const char *sql : {"DELETE FROM secrets WHERE folder_id = ?1",
                                "DELETE FROM event_log WHERE folder_id = ?1",
                                "DELETE FROM event_heads WHERE folder_id = ?1",
                                "DELETE FROM saved_folder_passwords WHERE folder_id = ?1",
                                "DELETE FROM folders WHERE id = ?1 AND role = 'user'"}) {
            // The folder's own row goes last, after the rows that refer to it by `folder_id`.
            SqlStatement statement(db->handle(), sql);
            statement.bind(1, id).run();
        }
        AuditLog::record(*db, *keys, AuditEvent::folder(AuditType::DeleteFolder, folderId));
        SyncJournal(_session, *db, *keys).folderDeleted(folderId);
        transaction.commit();
    }
    // Only after the commit: dropped earlier, the key would be missing from the keyring for a
    // folder that a failed transaction had kept.
    keys->removeFolder(folderId);
    AccountSearch::folderRemoved(_session, folderId);
    // Stored files are only ciphertext under the folder's key, which is gone
    // now; should removing them fail, nothing can open what is left.
    QDir(FolderFiles::directoryOf(_session.directory(), folderId)).removeRecursively();
}

// Can be called repeatedly: an existing authenticator folder is returned as it is, before `name`
// is even checked. A new one gets no journal entry because it starts with NoSync; `setFlags`
// journals it once sync is switched on.
Summary AccountFolders::enableAuthenticator(const QString &name) {
    for (const Summary &folder : list())
        if (folder.flags & FolderFlags::Authenticator)
            return folder;
    checkedName(name);
    const auto db = _session.database();
    const auto keys = _session.keyring();
    AccountDatabase::Transaction transaction(*db);
    const Summary folder = FolderTable::insert(*db, *keys, FolderTable::Role::User, name,
                                               FolderFlags::Authenticator | FolderFlags::NoSync,
                                               _session.keyDerivation());
    AuditLog::record(*db, *keys, AuditEvent::folder(AuditType::CreateFolder, folder.id));
    transaction.commit();
    return folder;
}

void AccountFolders::setAuthenticatorSync(bool enabled) {
    for (const Summary &folder : list())
        if (folder.flags & FolderFlags::Authenticator) {
            // Touches the one bit and keeps the others: Authenticator | NoSync becomes
            // Authenticator when enabling, and the reverse when disabling.
            const uint64_t flags =
                enabled ? folder.flags & ~FolderFlags::NoSync : folder.flags | FolderFlags::NoSync;
            // Asking for the state already set writes no event, audit record or journal entry.
            if (flags != folder.flags)
                setFlags(folder, flags);
            return;
        }
    throw AccountError(QStringLiteral("The account has no authenticator folder."));
}

// `folder` must still carry the old flags, since the comparison with `flags` decides what is
// journalled.
Summary AccountFolders::setFlags(const Summary &folder, uint64_t flags) {
    Summary changed = folder;
    changed.flags = flags;
    const QString id = AccountKeyring::idText(folder.id);
    const auto db = _session.database();
    const auto keys = _session.keyring();
    AccountDatabase::Transaction transaction(*db);
    SqlStatement update(db->handle(), "UPDATE folders SET flags = ?1 WHERE id = ?2");
    update.bind(1, int64_t(flags)).bind(2, id).run();
    FolderEventLog(*db, *keys).folderFlagsChanged(changed);
    AuditLog::record(*db, *keys, AuditEvent::folder(AuditType::SetFolderFlags, folder.id));
    // A folder whose sync was switched on reaches the servers whole.
    if ((folder.flags & FolderFlags::NoSync) && !(flags & FolderFlags::NoSync)) {
        SyncJournal journal(_session, *db, *keys);
        // The folder is journalled before its contents, which were kept from the servers until
        // now.
        journal.folderPut(changed);
        journal.folderContents(folder.id);
    } else {
        // Covers the other changes, switching sync off included; here the folder entry alone is
        // enough.
        SyncJournal(_session, *db, *keys).folderPut(changed);
    }
    transaction.commit();
    return changed;
}

} // namespace tvmcore
