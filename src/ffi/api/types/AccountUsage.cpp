/*
 * Names the two parts of AccountUsage, each a record of its own, for its value description.
 */
#include "ffi/api/types/AccountUsage.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(AccountUsage, folders, files)
