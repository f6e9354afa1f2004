/*
 * Describes SyncConflict to the value codec, its five fields in declaration order.
 */
#include "ffi/api/types/SyncConflict.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SyncConflict, folderId, secretId, kind, commit, deviceId)
