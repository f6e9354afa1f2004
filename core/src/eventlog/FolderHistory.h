#pragma once

#include "crypto/SecureBuffer.h"
#include "ffi/api/types/EventLogData.h"
#include "ffi/api/types/Summary.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;
struct EventRecord;

// The outcome of checking a folder's log against its hash chain and sealed
// head.
struct LogCheck {
    bool intact = true;
    std::optional<uint64_t> position{}; // the first event found wrong, when one is
    QString problem{};                  // a sentence, empty when intact
};

// A secret as it was at a commit: the plaintext FolderEventLog was given.
struct SecretAtCommit {
    QUuid id{};
    SecureBuffer meta{};
    SecureBuffer body{};
};

// A folder rebuilt as it was right after one commit of its log.
struct FolderAtCommit {
    Summary folder{};                    // its name and flags then
    std::vector<SecretAtCommit> secrets; // in the order they entered the folder
    std::optional<QUuid> changed{};      // the secret that commit created or updated
};

// Reads the event logs that FolderEventLog writes. Failures throw
// AccountError.
class FolderHistory {
public:
    FolderHistory(const AccountDatabase &db, const AccountKeyring &keys) : _db(db), _keys(keys) {}

    // The commit of the log's first event; empty while a folder older than
    // the logs has none (see FolderEventLog::ensureStarted).
    QString rootCommit(const QUuid &folderId) const;
    // The events as stored, oldest first unless `newestFirst`.
    std::vector<EventLogData> events(const QUuid &folderId, bool newestFirst) const;
    // Opens every snapshot and recomputes every commit: an event changed,
    // removed, reordered, added or moved from another folder shows.
    LogCheck verify(const QUuid &folderId) const;
    // Replays the log up to `commit`; the whole log must check out first.
    FolderAtCommit stateAt(const QUuid &folderId, const QString &commit) const;

private:
    using Visit = std::function<void(const EventRecord &record, const QString &commit,
                                     const SecureBuffer *payload)>;
    LogCheck walk(const QUuid &folderId, const Visit &visit) const;

    const AccountDatabase &_db;
    const AccountKeyring &_keys;
};

} // namespace tvmcore
