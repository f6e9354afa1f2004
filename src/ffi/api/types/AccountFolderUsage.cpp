/*
 * Names the fields of AccountFolderUsage for its value description, the total first.
 */
#include "ffi/api/types/AccountFolderUsage.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(AccountFolderUsage, totalSize, folders)
