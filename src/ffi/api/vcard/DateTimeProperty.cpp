/*
 * Describes DateTimeProperty to the codec; its value stays plain text.
 */
#include "ffi/api/vcard/DateTimeProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(DateTimeProperty, group, value, parameters)
