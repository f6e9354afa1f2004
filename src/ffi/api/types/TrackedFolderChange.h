/*
 * Models one change to a secret within a folder as a union of three alternatives. Each holds only
 * the secret's id, read through secretId(); the folder is not part of the value, so whoever holds
 * the change must know it from elsewhere, as TrackedChanges does with its map keys.
 */
#pragma once

#include "ffi/api/types/Value.h"

struct TrackedFolderChange_Created {
    QUuid field0{};

    const QUuid &secretId() const { return field0; }
};
TVM_VARIANT_VALUE(TrackedFolderChange_Created);

struct TrackedFolderChange_Updated {
    QUuid field0{};

    const QUuid &secretId() const { return field0; }
};
TVM_VARIANT_VALUE(TrackedFolderChange_Updated);

struct TrackedFolderChange_Deleted {
    QUuid field0{};

    const QUuid &secretId() const { return field0; }
};
TVM_VARIANT_VALUE(TrackedFolderChange_Deleted);

// A secret created, updated or deleted in a folder.
struct TrackedFolderChange : tvm::Union<TrackedFolderChange_Created, TrackedFolderChange_Updated,
                                        TrackedFolderChange_Deleted> {
    using Union::Union;
};
TVM_VALUE(TrackedFolderChange);
