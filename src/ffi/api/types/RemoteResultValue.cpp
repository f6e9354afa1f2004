/*
 * Describes both outcomes of a server sync to the codec, then their union.
 */
#include "ffi/api/types/RemoteResultValue.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(RemoteResultValue_Ok, field0)
TVM_VARIANT(RemoteResultValue_Err, field0)
TVM_UNION(RemoteResultValue)
