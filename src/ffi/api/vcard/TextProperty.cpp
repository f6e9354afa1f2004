/*
 * Describes TextProperty as a record of group, value and parameters.
 */
#include "ffi/api/vcard/TextProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(TextProperty, group, value, parameters)
