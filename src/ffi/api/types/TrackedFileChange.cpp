/*
 * Describes the three file changes to the codec, then their union; a move has named fields.
 */
#include "ffi/api/types/TrackedFileChange.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(TrackedFileChange_Created, field0, field1)
TVM_VARIANT(TrackedFileChange_Moved, name, from, dest)
TVM_VARIANT(TrackedFileChange_Deleted, field0, field1)
TVM_UNION(TrackedFileChange)
