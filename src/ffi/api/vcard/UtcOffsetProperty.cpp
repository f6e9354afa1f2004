/*
 * Describes UtcOffsetProperty, whose value is itself a record, in declaration order.
 */
#include "ffi/api/vcard/UtcOffsetProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(UtcOffsetProperty, group, value, parameters)
