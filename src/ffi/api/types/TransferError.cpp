/*
 * Describes the four transfer failures to the codec, then their union; only Canceled has a
 * payload.
 */
#include "ffi/api/types/TransferError.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(TransferError_RetryExhausted)
TVM_VARIANT(TransferError_FileMissing)
TVM_VARIANT(TransferError_MovedMissing)
TVM_VARIANT(TransferError_Canceled, field0)
TVM_UNION(TransferError)
