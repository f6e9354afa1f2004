/*
 * Describes three variants, each wrapping one whole property, and their union.
 */
#include "ffi/api/vcard/TimeZoneProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(TimeZoneProperty_Text, field0)
TVM_VARIANT(TimeZoneProperty_Uri, field0)
TVM_VARIANT(TimeZoneProperty_UtcOffset, field0)
TVM_UNION(TimeZoneProperty)
