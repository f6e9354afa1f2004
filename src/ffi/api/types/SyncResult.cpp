/*
 * Describes SyncResult to the value codec; the per-server results are its one field.
 */
#include "ffi/api/types/SyncResult.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SyncResult, remotes)
