/*
 * Describes GenderProperty's fields to the codec, in their declaration order.
 */
#include "ffi/api/vcard/GenderProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(GenderProperty, group, value, parameters)
