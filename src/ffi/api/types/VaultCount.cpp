/*
 * Ties a folder's id to its count for comparison and transport.
 */
#include "ffi/api/types/VaultCount.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(VaultCount, folderId, count)
