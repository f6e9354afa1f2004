/*
 * Names the fields of AccountData for its value description, in declaration order.
 */
#include "ffi/api/types/AccountData.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(AccountData, account, publicKey, deviceId)
