/*
 * Describes ExtensionProperty to the codec; here the name precedes the group.
 */
#include "ffi/api/vcard/ExtensionProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(ExtensionProperty, name, group, value, parameters)
