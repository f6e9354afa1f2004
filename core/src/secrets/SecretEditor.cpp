#include "secrets/SecretEditor.h"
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
#include "files/FileError.h"
#include "search/AccountSearch.h"
#include "secrets/FileIntake.h"
#include "secrets/SecretChangeHooks.h"
#include "secrets/SecretContent.h"
#include "sync/SyncJournal.h"

#include <atomic>
#include <map>

namespace tvmcore {
namespace {

std::atomic<int64_t> batchFault{-1};

AccountError notFound() {
    return AccountError(QStringLiteral("The secret does not exist in this folder."));
}

// The name a person knows each stored file of the secret by.
std::map<QString, const Secret_File *> filesOf(const Secret &secret) {
    std::map<QString, const Secret_File *> files;
    SecretContent::forEachFile(secret, [&](const Secret_File &file) {
        if (!file.checksum.isEmpty())
            files.emplace(FileStore::nameOf(file.checksum), &file);
    });
    return files;
}

QString shownName(const std::map<QString, const Secret_File *> &files, const QString &name) {
    const auto found = files.find(name);
    return found != files.end() && !found->second->name.isEmpty() ? found->second->name : name;
}

std::optional<SecretChange::Place> placeOf(const QUuid &folderId,
                                           const std::optional<SecretStore::Entry> &entry) {
    if (!entry)
        return std::nullopt;
    return SecretChange::Place{
        .folderId = folderId, .meta = entry->meta, .secret = entry->record.secret};
}

} // namespace

SecretEditor::SecretEditor(AccountSession &session) : SecretEditor(session, session.folders()) {}

SecretEditor::SecretEditor(AccountSession &session, std::vector<Summary> folders)
    : _session(session), _db(session.database()), _keys(session.keyring()),
      _files(session.directory()), _folders(std::move(folders)) {}

const Summary &SecretEditor::userFolder(const QUuid &folderId) const {
    for (const Summary &folder : _folders)
        if (folder.id == folderId)
            return folder;
    throw AccountError(QStringLiteral("The folder is not part of the account."));
}

const Summary *SecretEditor::folderFlagged(uint64_t flag) const {
    for (const Summary &folder : _folders)
        if (folder.flags & flag)
            return &folder;
    return nullptr;
}

bool SecretEditor::isArchive(const QUuid &folderId) const {
    return (userFolder(folderId).flags & FolderFlags::Archive) != 0;
}

SecretStore::Entry SecretEditor::existing(const QUuid &folderId, const QUuid &secretId) const {
    userFolder(folderId);
    std::optional<SecretStore::Entry> entry = SecretStore(*_db, *_keys).load(folderId, secretId);
    if (!entry)
        throw notFound();
    return std::move(*entry);
}

SecretRecord SecretEditor::recordFor(Secret secret, const SecretRecord *before,
                                     FileIntake *files) const {
    std::map<QString, uint64_t> keptSizes;
    if (before)
        SecretContent::forEachFile(before->secret, [&](const Secret_File &file) {
            keptSizes.emplace(FileStore::nameOf(file.checksum), file.size);
        });
    if (const auto *file = secret.as<Secret_File>();
        file && SecretContent::isEmptyAttachment(*file))
        throw FileError(QStringLiteral("No file was chosen for the file secret."));

    SecretRecord record;
    SecretContent::forEachFile(secret, [&](Secret_File &file) {
        if (SecretContent::isEmptyAttachment(file))
            return;
        if (file.checksum.count('\0') == file.checksum.size())
            throw FileError(QStringLiteral("No file was chosen for the secret."));
        const QString name = FileStore::nameOf(file.checksum);
        if (files && files->holds(name)) {
            record.fileKeys.insert_or_assign(name, files->keyOf(name));
        } else if (before && before->fileKeys.contains(name)) {
            record.fileKeys.insert_or_assign(name, before->fileKeys.at(name).clone());
            // The stored size is the one the file decrypts to.
            file.size = keptSizes[name];
        } else {
            throw FileError(
                QStringLiteral("The secret refers to a stored file that it does not hold."));
        }
    });
    record.secret = std::move(secret);
    return record;
}

std::optional<QUuid> SecretEditor::archivedFrom(const SecretRecord &before, const QUuid &from,
                                                const QUuid &to) const {
    if (!isArchive(to))
        return std::nullopt;
    return from == to || isArchive(from) ? before.archivedFrom : std::optional(from);
}

SecretEditor::Outcome SecretEditor::create(const QUuid &folderId, const SecretMeta &meta,
                                           Secret secret, FileIntake &files) {
    userFolder(folderId);
    if (meta.kind != SecretContent::typeOf(secret))
        throw AccountError(QStringLiteral("The secret's type does not match its content."));
    SecretContent::identifyRows(secret);
    SecretStore::Entry after{.meta = meta, .record = recordFor(std::move(secret), nullptr, &files)};
    return apply(folderId, folderId, QUuid::createUuid(), std::nullopt, std::move(after), &files);
}

SecretEditor::Outcome SecretEditor::update(const QUuid &folderId, const QUuid &secretId,
                                           const SecretMeta &meta, std::optional<Secret> secret,
                                           std::optional<QUuid> destination, FileIntake &files) {
    SecretStore::Entry before = existing(folderId, secretId);
    const QUuid to = destination.value_or(folderId);
    userFolder(to);
    Secret content = secret ? std::move(*secret) : before.record.secret;
    if (meta.kind != SecretContent::typeOf(content))
        throw AccountError(QStringLiteral("The secret's type does not match its content."));
    SecretContent::identifyRows(content);
    SecretStore::Entry after{.meta = meta,
                             .record = recordFor(std::move(content), &before.record, &files)};
    after.record.archivedFrom = archivedFrom(before.record, folderId, to);
    return apply(folderId, to, secretId, std::move(before), std::move(after), &files);
}

SecretEditor::Outcome SecretEditor::moved(const QUuid &from, const QUuid &to,
                                          const QUuid &secretId) {
    SecretStore::Entry before = existing(from, secretId);
    userFolder(to);
    SecretStore::Entry after{.meta = before.meta, .record = before.record.clone()};
    after.record.archivedFrom = archivedFrom(before.record, from, to);
    return apply(from, to, secretId, std::move(before), std::move(after), nullptr);
}

SecretEditor::Outcome SecretEditor::move(const QUuid &from, const QUuid &to,
                                         const QUuid &secretId) {
    if (from == to)
        throw AccountError(QStringLiteral("The secret is already in that folder."));
    return moved(from, to, secretId);
}

SecretEditor::Outcome SecretEditor::archive(const QUuid &folderId, const QUuid &secretId) {
    const Summary *archive = folderFlagged(FolderFlags::Archive);
    if (!archive)
        throw AccountError(QStringLiteral("The account has no archive folder."));
    if (archive->id == folderId)
        throw AccountError(QStringLiteral("The secret is already in the archive."));
    return moved(folderId, archive->id, secretId);
}

SecretEditor::Outcome SecretEditor::unarchive(const QUuid &folderId, const QUuid &secretId) {
    if (!isArchive(folderId))
        throw AccountError(QStringLiteral("The secret is not in the archive."));
    const SecretStore::Entry entry = existing(folderId, secretId);
    std::optional<QUuid> to;
    if (const std::optional<QUuid> origin = entry.record.archivedFrom)
        for (const Summary &folder : _folders)
            if (folder.id == *origin && !(folder.flags & FolderFlags::Archive))
                to = folder.id;
    if (!to) {
        const Summary *fallback = folderFlagged(FolderFlags::Default);
        if (!fallback || fallback->id == folderId)
            throw AccountError(
                QStringLiteral("The account has no default folder to restore the secret to."));
        to = fallback->id;
    }
    return moved(folderId, *to, secretId);
}

SecretEditor::Outcome SecretEditor::remove(const QUuid &folderId, const QUuid &secretId) {
    return apply(folderId, folderId, secretId, existing(folderId, secretId), std::nullopt, nullptr);
}

SecretEditor::Outcome SecretEditor::replicate(const std::optional<QUuid> &from, const QUuid &to,
                                              const QUuid &secretId,
                                              const std::optional<SecretStore::Entry> &after,
                                              const std::function<void()> &alongside,
                                              const Encoded *encoded) {
    std::optional<SecretStore::Entry> before;
    if (from)
        before = SecretStore(*_db, *_keys).load(*from, secretId);
    const QUuid source = before ? *from : to;
    _encoded = encoded;
    try {
        Outcome outcome =
            apply(source, after ? to : source, secretId, before, after, nullptr, alongside);
        _encoded = nullptr;
        return outcome;
    } catch (...) {
        _encoded = nullptr;
        throw;
    }
}

SecretEditor::Outcome SecretEditor::apply(const QUuid &from, const QUuid &to, const QUuid &secretId,
                                          const std::optional<SecretStore::Entry> &before,
                                          const std::optional<SecretStore::Entry> &after,
                                          FileIntake *files,
                                          const std::function<void()> &alongside) {
    const bool moving = before && after && from != to;
    {
        SecretStore store(*_db, *_keys);
        FolderEventLog log(*_db, *_keys);
        AccountDatabase::Transaction transaction(*_db);
        if (moving && store.contains(to, secretId))
            throw AccountError(
                QStringLiteral("The destination folder already holds a secret with this id."));
        SyncJournal journal(_session, *_db, *_keys);
        if (!after) {
            store.remove(from, secretId);
            log.secretDeleted(from, secretId);
            journal.secretDeleted(from, secretId);
        } else {
            // A change from another device arrives as these bytes already.
            std::optional<SecureBuffer> metaBuffer;
            std::optional<SecureBuffer> bodyBuffer;
            const QByteArrayView meta =
                _encoded ? _encoded->first
                         : metaBuffer.emplace(SecretStore::encodeMeta(after->meta)).view();
            const QByteArrayView body =
                _encoded ? _encoded->second : bodyBuffer.emplace(after->record.encode()).view();
            if (!before) {
                store.insert(to, secretId, meta, body);
                log.secretCreated(to, secretId, meta, body);
            } else if (!moving) {
                store.replace(from, secretId, meta, body);
                log.secretUpdated(from, secretId, meta, body);
            } else {
                store.remove(from, secretId);
                store.insert(to, secretId, meta, body);
                log.secretMoved(from, to, secretId, meta, body);
            }
            journal.secretPut(to, secretId, meta, body,
                              moving ? std::optional(from) : std::nullopt);
        }
        if (alongside)
            alongside();
        transaction.commit();
    }

    // Committed: the files follow. A step that fails here is finished by
    // the next sweep, which knows from the records where each file belongs.
    Outcome outcome{.folderId = after ? to : from, .secretId = secretId, .events = {}};
    const auto beforeFiles =
        before ? filesOf(before->record.secret) : std::map<QString, const Secret_File *>{};
    const auto afterFiles =
        after ? filesOf(after->record.secret) : std::map<QString, const Secret_File *>{};
    std::set<QString> kept;
    if (after) {
        for (const auto &[name, key] : after->record.fileKeys) {
            kept.insert(name);
            if (files && files->holds(name)) {
                files->place(name, to, secretId);
            } else if (moving) {
                _files.move(name, secretId, from, to);
                outcome.events.push_back(
                    FileProgressEvent_Move{.name = shownName(afterFiles, name)});
            }
        }
    }
    if (before) {
        for (const auto &[name, key] : before->record.fileKeys) {
            if (kept.contains(name))
                continue;
            _files.remove(from, secretId, name);
            outcome.events.push_back(
                FileProgressEvent_Delete{.name = shownName(beforeFiles, name)});
        }
        if (!after || moving)
            _files.prune(from, secretId);
    }

    SecretChangeHooks::notify(_session, SecretChange{.secretId = secretId,
                                                     .before = placeOf(from, before),
                                                     .after = placeOf(to, after)});
    return outcome;
}

void SecretEditor::failBatchAfterForTesting(std::optional<size_t> secrets) {
    batchFault = secrets ? int64_t(*secrets) : -1;
}

Summary SecretEditor::createFolder(const QString &name, std::vector<NewSecret> secrets,
                                   AuditType audit) {
    std::vector<BatchSecret> batch;
    batch.reserve(secrets.size());
    for (NewSecret &item : secrets) {
        if (item.meta.kind != SecretContent::typeOf(item.secret))
            throw AccountError(QStringLiteral("The secret's type does not match its content."));
        SecretContent::identifyRows(item.secret);
        batch.push_back(BatchSecret{.id = QUuid::createUuid(),
                                    .meta = std::move(item.meta),
                                    .record = recordFor(std::move(item.secret), nullptr, nullptr)});
    }
    return storeFolder(BatchFolder{.name = name}, std::move(batch), {}, audit);
}

Summary SecretEditor::storeFolder(const BatchFolder &target, std::vector<BatchSecret> secrets,
                                  std::vector<FileStore::Incoming> files, AuditType audit) {
    for (BatchSecret &item : secrets) {
        if (item.meta.kind != SecretContent::typeOf(item.record.secret))
            throw AccountError(QStringLiteral("The secret's type does not match its content."));
        SecretContent::identifyRows(item.record.secret);
    }

    std::optional<Summary> folder;
    bool inserted = false;
    std::vector<std::pair<QUuid, SecretStore::Entry>> replaced;
    try {
        SecretStore store(*_db, *_keys);
        FolderEventLog log(*_db, *_keys);
        const AccountDatabase::BulkWrite bulk(*_db);
        AccountDatabase::Transaction transaction(*_db);
        // Other devices learn of the whole batch through this device's log.
        SyncJournal journal(_session, *_db, *_keys);
        if (target.replace) {
            if (!target.id)
                throw AccountError(QStringLiteral("The folder is not part of the account."));
            folder = userFolder(*target.id);
            for (const auto &[secretId, meta] : store.metas(folder->id)) {
                std::optional<SecretStore::Entry> entry = store.load(folder->id, secretId);
                if (entry)
                    replaced.emplace_back(secretId, std::move(*entry));
            }
            SqlStatement count(_db->handle(), "SELECT COUNT(*) FROM secrets WHERE folder_id = ?1");
            count.bind(1, AccountKeyring::idText(folder->id));
            if (!count.step() || count.integer(0) != int64_t(replaced.size()))
                throw AccountError(QStringLiteral(
                    "A secret of the folder does not open, so the folder cannot be replaced."));
            for (const auto &[secretId, entry] : replaced) {
                store.remove(folder->id, secretId);
                log.secretDeleted(folder->id, secretId);
                journal.secretDeleted(folder->id, secretId);
            }
            if (folder->name != target.name) {
                folder->name = target.name;
                const QString id = AccountKeyring::idText(folder->id);
                SqlStatement rename(_db->handle(), "UPDATE folders SET name = ?1 WHERE id = ?2");
                rename.bind(1, _keys->seal(SealedFields::kFolderName, id, {}, target.name.toUtf8()))
                    .bind(2, id)
                    .run();
                log.folderRenamed(*folder);
                journal.folderPut(*folder);
            }
        } else {
            folder = FolderTable::insert(*_db, *_keys, FolderTable::Role::User, target.name,
                                         target.flags, _session.keyDerivation(), target.id);
            inserted = true;
            journal.folderPut(*folder);
        }
        int64_t stored = 0;
        log.holdHeads();
        for (const BatchSecret &item : secrets) {
            if (stored++ == batchFault)
                throw AccountError(QStringLiteral("The secrets could not be stored."));
            const SecureBuffer meta = SecretStore::encodeMeta(item.meta);
            const SecureBuffer body = item.record.encode();
            store.insert(folder->id, item.id, meta.view(), body.view());
            log.secretCreated(folder->id, item.id, meta.view(), body.view());
            journal.secretPut(folder->id, item.id, meta.view(), body.view());
        }
        log.writeHeads();
        AuditLog::record(*_db, *_keys, AuditEvent::folder(audit, folder->id));
        transaction.commit();
    } catch (...) {
        // The key insert() kept for the folder must not outlive it.
        if (inserted)
            _keys->removeFolder(folder->id);
        throw;
    }

    // Committed: the files follow (a sweep finishes a step cut short).
    std::map<QUuid, std::set<QString>> kept;
    for (const BatchSecret &item : secrets)
        for (const auto &[name, key] : item.record.fileKeys) {
            kept[item.id].insert(name);
            for (FileStore::Incoming &file : files)
                if (file.name() == name)
                    _files.place(file, folder->id, item.id);
        }
    for (const auto &[secretId, entry] : replaced) {
        const std::set<QString> &keep = kept[secretId];
        for (const auto &[name, key] : entry.record.fileKeys)
            if (!keep.contains(name))
                _files.remove(folder->id, secretId, name);
        if (keep.empty())
            _files.prune(folder->id, secretId);
    }

    if (!replaced.empty())
        AccountSearch::folderRemoved(_session, folder->id);
    for (BatchSecret &item : secrets)
        SecretChangeHooks::notify(
            _session,
            SecretChange{.secretId = item.id,
                         .before = std::nullopt,
                         .after = SecretChange::Place{.folderId = folder->id,
                                                      .meta = std::move(item.meta),
                                                      .secret = std::move(item.record.secret)}});
    return *folder;
}

} // namespace tvmcore
