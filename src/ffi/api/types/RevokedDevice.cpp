/*
 * Describes RevokedDevice to the value codec: the device, then those that revoked it.
 */
#include "ffi/api/types/RevokedDevice.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(RevokedDevice, device, revokedBy)
