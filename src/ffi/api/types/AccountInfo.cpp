/*
 * Names the fields of AccountInfo for its value description, in declaration order.
 */
#include "ffi/api/types/AccountInfo.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(AccountInfo, address, name)
