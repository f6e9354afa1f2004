#pragma once

#include "ffi/api/types/SyncConflictKind.h"
#include "ffi/api/types/Value.h"

// A change of a secret from another device that met one its writer had not
// seen. For two edits, `commit` is the event of the folder's history that
// holds the version not shown now (the folder can be opened as it was
// there); empty for an undone deletion, whose secret is the one shown.
struct SyncConflict {
    QUuid folderId{};
    QUuid secretId{};
    SyncConflictKind kind = SyncConflictKind::concurrentEdit;
    QString commit{};
    QString deviceId{}; // the other device: the one whose change arrived
};
TVM_VALUE(SyncConflict);
