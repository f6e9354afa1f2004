/*
 * Describes AddressProperty to the codec, with fields in declared order.
 */
#include "ffi/api/vcard/AddressProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(AddressProperty, group, value, parameters)
