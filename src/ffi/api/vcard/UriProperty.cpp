/*
 * Describes UriProperty's three fields in the order the struct declares them.
 */
#include "ffi/api/vcard/UriProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(UriProperty, group, value, parameters)
