/*
 * Describes both alternatives to the codec, dates first, then their union.
 */
#include "ffi/api/vcard/DateTimeOrTextProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(DateTimeOrTextProperty_DateTime, field0)
TVM_VARIANT(DateTimeOrTextProperty_Text, field0)
TVM_UNION(DateTimeOrTextProperty)
