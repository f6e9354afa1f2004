/*
 * Models one change to an account's folders as a union of three alternatives. Each carries just a
 * QUuid, so the alternative itself is what tells a creation from an update or a deletion.
 */
#pragma once

#include "ffi/api/types/Value.h"

struct TrackedAccountChange_FolderCreated {
    QUuid field0{};
};
TVM_VARIANT_VALUE(TrackedAccountChange_FolderCreated);

struct TrackedAccountChange_FolderUpdated {
    QUuid field0{};
};
TVM_VARIANT_VALUE(TrackedAccountChange_FolderUpdated);

// Carries the id alone, nothing else of the deleted folder.
struct TrackedAccountChange_FolderDeleted {
    QUuid field0{};
};
TVM_VARIANT_VALUE(TrackedAccountChange_FolderDeleted);

// A folder created, updated or deleted.
struct TrackedAccountChange
    : tvm::Union<TrackedAccountChange_FolderCreated, TrackedAccountChange_FolderUpdated,
                 TrackedAccountChange_FolderDeleted> {
    using Union::Union;
};
TVM_VALUE(TrackedAccountChange);
