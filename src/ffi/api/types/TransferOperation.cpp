/*
 * Describes the four transfer operations to the codec, then their union; only Move has a payload.
 */
#include "ffi/api/types/TransferOperation.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(TransferOperation_Upload)
TVM_VARIANT(TransferOperation_Download)
TVM_VARIANT(TransferOperation_Move, field0)
TVM_VARIANT(TransferOperation_Delete)
TVM_UNION(TransferOperation)
