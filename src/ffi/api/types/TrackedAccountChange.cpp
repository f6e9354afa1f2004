/*
 * Describes the three folder changes to the codec, each with one id, then their union.
 */
#include "ffi/api/types/TrackedAccountChange.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(TrackedAccountChange_FolderCreated, field0)
TVM_VARIANT(TrackedAccountChange_FolderUpdated, field0)
TVM_VARIANT(TrackedAccountChange_FolderDeleted, field0)
TVM_UNION(TrackedAccountChange)
