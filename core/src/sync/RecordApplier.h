#pragma once

#include "ffi/api/types/Summary.h"
#include "ffi/api/types/SyncConflict.h"
#include "ffi/api/types/TrackedChanges.h"
#include "sync/SyncStamp.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace tvmcore {

class AccountSession;
struct SyncRecord;

// Applies one change that another device made through the same code the
// local changes go through (so event logs, counts and the search index
// follow), each in one transaction with the entity's new last writer. The
// later writer wins per secret, folder and account name, ordered by
// (clock, device id); deletions leave tombstones; a losing version of a
// secret still enters the folder's event log, so that history shows it.
// Where a secret's change meets a version its writer had not seen (two
// edits made apart, or a deletion and an edit), the version not shown is
// kept in the folder's history on this device too, an edit beats a
// deletion made without it whichever is later, and the meeting is noted
// for the person (takeConflicts). A password changed elsewhere changes
// nothing here: the latest such change, by the same order, is kept as an
// offer that this device takes only once its person types the new password
// (AccountSession::takePassword); a change made here later supersedes it.
// Run while SyncJournal::Replaying holds, on the account's strand; the
// caller advances the device's clock past the records' own (SyncState::observe). Throws
// SyncError (or AccountError) when the record cannot be applied; nothing of
// it is kept then.
class RecordApplier {
public:
    explicit RecordApplier(AccountSession &session) : _session(session) {}

    // The number of changes made here (0 when the record lost or changed
    // nothing); what changed is added to `tracked`.
    uint64_t apply(const SyncRecord &record, const QString &deviceId, TrackedChanges &tracked);
    // Adds the secrets' changes per folder that apply() has gathered so far
    // to `tracked`, and forgets them. Call once the records are applied.
    void trackedInto(TrackedChanges &tracked);
    // The meetings of unseen versions that apply() has found so far; forgets them.
    std::vector<SyncConflict> takeConflicts();

private:
    uint64_t secretPut(const SyncRecord &record, const QString &deviceId);
    uint64_t secretDelete(const SyncRecord &record, const QString &deviceId);
    uint64_t folderPut(const SyncRecord &record, const QString &deviceId, TrackedChanges &tracked);
    uint64_t folderDelete(const SyncRecord &record, const QString &deviceId,
                          TrackedChanges &tracked);
    uint64_t accountName(const SyncRecord &record, const QString &deviceId);
    uint64_t passwordChanged(const SyncRecord &record, const QString &deviceId);
    uint64_t deviceTrusted(const SyncRecord &record, TrackedChanges &tracked);
    uint64_t deviceRevoked(const SyncRecord &record, TrackedChanges &tracked);
    void track(const QUuid &folderId, TrackedFolderChange change);

    bool wins(const QString &entity, uint64_t clock, const QString &deviceId) const;
    // The account's folders, read once until a folder changes.
    const std::vector<Summary> &folders();
    // Records the entity's new last writer in a transaction of its own.
    void remember(const QString &entity, uint64_t clock, const QString &deviceId, bool deleted,
                  const std::optional<SyncStamp> &seen = std::nullopt);

    AccountSession &_session;
    std::optional<std::vector<Summary>> _folders;
    // The secrets' changes per folder, in the order the folders arrived,
    // each list grown in place: a merge of many secrets into one folder
    // would otherwise copy the folder's list once per secret.
    std::vector<std::pair<QUuid, std::vector<TrackedFolderChange>>> _folderChanges;
    QHash<QUuid, size_t> _folderAt;
    std::vector<SyncConflict> _conflicts;
};

} // namespace tvmcore
