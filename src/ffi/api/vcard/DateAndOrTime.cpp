/*
 * Describes the three DateAndOrTime alternatives to the codec, then their union.
 */
#include "ffi/api/vcard/DateAndOrTime.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(DateAndOrTime_Date, field0)
TVM_VARIANT(DateAndOrTime_DateTime, field0)
TVM_VARIANT(DateAndOrTime_Time, field0)
TVM_UNION(DateAndOrTime)
