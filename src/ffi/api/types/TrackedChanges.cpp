/*
 * Describes TrackedChanges to the value codec: four change lists, then the per-folder map.
 */
#include "ffi/api/types/TrackedChanges.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(TrackedChanges, identity, account, device, files, folders)
