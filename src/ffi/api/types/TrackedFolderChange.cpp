/*
 * Describes the three secret changes to the codec, each with one id, then their union.
 */
#include "ffi/api/types/TrackedFolderChange.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(TrackedFolderChange_Created, field0)
TVM_VARIANT(TrackedFolderChange_Updated, field0)
TVM_VARIANT(TrackedFolderChange_Deleted, field0)
TVM_UNION(TrackedFolderChange)
