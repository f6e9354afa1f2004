#pragma once

#include "eventlog/EventKind.h"
#include "eventlog/EventLogTable.h"
#include "ffi/api/types/Summary.h"

#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <map>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;
class SecureBuffer;

// Appends to the event logs of an account's folders. Every change to a
// folder or to a secret in it adds one event whose snapshot (sealed with the
// folder's key, bound to the folder and the event's commit) holds what the
// folder or the secret is after it, so that the folder can be rebuilt as it
// was at any commit (see FolderHistory). Run each call inside the
// transaction that makes the change, after making it: the event and the
// change are kept or lost together. Each call answers the new commit in
// hexadecimal. Failures throw AccountError; a log that no longer matches
// its sealed head takes no further events.
class FolderEventLog {
public:
    FolderEventLog(AccountDatabase &db, const AccountKeyring &keys) : _db(db), _keys(keys) {}

    // `meta` and `body` are the secret's plaintext after the change, as the
    // secrets table holds them once opened; they come back from
    // FolderHistory::stateAt unchanged.
    QString secretCreated(const QUuid &folderId, const QUuid &secretId, QByteArrayView meta,
                          QByteArrayView body);
    QString secretUpdated(const QUuid &folderId, const QUuid &secretId, QByteArrayView meta,
                          QByteArrayView body);
    QString secretDeleted(const QUuid &folderId, const QUuid &secretId);
    // An event in each folder: out of `fromFolderId`, then into `toFolderId`
    // with the secret as it is there.
    void secretMoved(const QUuid &fromFolderId, const QUuid &toFolderId, const QUuid &secretId,
                     QByteArrayView meta, QByteArrayView body);

    // The first event of a new folder's log.
    QString folderCreated(const Summary &folder);
    QString folderRenamed(const Summary &folder);
    QString folderFlagsChanged(const Summary &folder);

    // Gives a folder made before the logs existed its first event, with the
    // folder as it is now; nothing for a log that has begun.
    void ensureStarted(const QUuid &folderId);

    // For a batch of events in one transaction with no savepoint among them
    // (an import): the logs' heads are kept here and sealed once, by
    // writeHeads(), which the caller runs before it commits. Only this log
    // may append to the batch's folders meanwhile.
    void holdHeads() { _holding = true; }
    void writeHeads();

private:
    QString appendSecret(EventKind kind, const QUuid &folderId, const QUuid &secretId,
                         QByteArrayView meta, QByteArrayView body);
    QString appendFolder(EventKind kind, const Summary &folder);
    QString append(EventKind kind, const QUuid &folderId, const QUuid &secretId,
                   const SecureBuffer *content);
    LogHead headFor(EventKind kind, const QString &folderId, const QUuid &folder);

    AccountDatabase &_db;
    const AccountKeyring &_keys;
    bool _holding = false;
    std::map<QString, LogHead> _held;
};

} // namespace tvmcore
