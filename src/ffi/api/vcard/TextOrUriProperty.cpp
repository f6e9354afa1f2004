/*
 * Describes both single-field variants first, then the union that holds them.
 */
#include "ffi/api/vcard/TextOrUriProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(TextOrUriProperty_Text, field0)
TVM_VARIANT(TextOrUriProperty_Uri, field0)
TVM_UNION(TextOrUriProperty)
