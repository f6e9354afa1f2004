/*
 * Describes KindProperty's three fields in the order the struct declares them.
 */
#include "ffi/api/vcard/KindProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(KindProperty, group, value, parameters)
