/*
 * Names the fields of DeviceKeyRenewal for its value description, in declaration order.
 */
#include "ffi/api/types/DeviceKeyRenewal.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(DeviceKeyRenewal, publicId, moved, refusedRecords)
