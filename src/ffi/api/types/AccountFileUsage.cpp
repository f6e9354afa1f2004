/*
 * Names the fields of AccountFileUsage for its value description, the folder map first.
 */
#include "ffi/api/types/AccountFileUsage.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(AccountFileUsage, byFolder, totalSize)
