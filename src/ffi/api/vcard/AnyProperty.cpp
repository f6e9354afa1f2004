/*
 * Describes the twelve alternatives of AnyProperty to the codec and then the union itself. Each
 * alternative has the single field field0, and they are listed in the union's order.
 */
#include "ffi/api/vcard/AnyProperty.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(AnyProperty_Text, field0)
TVM_VARIANT(AnyProperty_Integer, field0)
TVM_VARIANT(AnyProperty_Float, field0)
TVM_VARIANT(AnyProperty_Boolean, field0)
TVM_VARIANT(AnyProperty_Date, field0)
TVM_VARIANT(AnyProperty_DateTime, field0)
TVM_VARIANT(AnyProperty_Time, field0)
TVM_VARIANT(AnyProperty_DateAndOrTime, field0)
TVM_VARIANT(AnyProperty_Timestamp, field0)
TVM_VARIANT(AnyProperty_Uri, field0)
TVM_VARIANT(AnyProperty_UtcOffset, field0)
TVM_VARIANT(AnyProperty_Language, field0)
TVM_UNION(AnyProperty)
