/*
 * Describes three variants and their union; the offset variant lists its numbers directly.
 */
#include "ffi/api/vcard/TimeZoneParameter.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(TimeZoneParameter_Text, field0)
TVM_VARIANT(TimeZoneParameter_Uri, field0)
TVM_VARIANT(TimeZoneParameter_UtcOffset, hours, minutes, seconds)
TVM_UNION(TimeZoneParameter)
