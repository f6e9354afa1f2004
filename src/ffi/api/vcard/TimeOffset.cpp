/*
 * Describes TimeOffset as two nested records, the time before its offset.
 */
#include "ffi/api/vcard/TimeOffset.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(TimeOffset, time, offset)
