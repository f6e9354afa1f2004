/*
 * Describes Extension to the codec, the name before its values.
 */
#include "ffi/api/vcard/Extension.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(Extension, name, values)
