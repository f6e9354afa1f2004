/*
 * Describes both device changes to the codec, each with one text, then their union.
 */
#include "ffi/api/types/TrackedDeviceChange.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(TrackedDeviceChange_Trusted, field0)
TVM_VARIANT(TrackedDeviceChange_Revoked, field0)
TVM_UNION(TrackedDeviceChange)
