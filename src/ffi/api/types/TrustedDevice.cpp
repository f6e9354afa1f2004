/*
 * Describes TrustedDevice to the value codec, its four fields in declaration order.
 */
#include "ffi/api/types/TrustedDevice.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(TrustedDevice, rawBytes, deviceInfo, created, publicId)
