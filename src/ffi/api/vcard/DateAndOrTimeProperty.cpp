/*
 * Describes DateAndOrTimeProperty to the codec; its value is a list.
 */
#include "ffi/api/vcard/DateAndOrTimeProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(DateAndOrTimeProperty, group, value, parameters)
