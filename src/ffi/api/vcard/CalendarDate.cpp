/*
 * Describes CalendarDate to the codec as year, month, then day.
 */
#include "ffi/api/vcard/CalendarDate.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(CalendarDate, year, month, day)
