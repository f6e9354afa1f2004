/*
 * Describes SyncStatus to the value codec, its six fields in declaration order.
 */
#include "ffi/api/types/SyncStatus.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SyncStatus, root, identity, account, device, files, folders)
