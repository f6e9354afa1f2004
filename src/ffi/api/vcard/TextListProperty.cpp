/*
 * Describes TextListProperty's fields; delimiter comes last, after the optional parameters.
 */
#include "ffi/api/vcard/TextListProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(TextListProperty, group, value, parameters, delimiter)
