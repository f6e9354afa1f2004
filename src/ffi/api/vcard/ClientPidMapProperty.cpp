/*
 * Describes ClientPidMapProperty to the codec, with fields in declared order.
 */
#include "ffi/api/vcard/ClientPidMapProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(ClientPidMapProperty, group, value, parameters)
