/*
 * Describes TimeHms from the largest unit to the smallest, subsecond last.
 */
#include "ffi/api/vcard/TimeHms.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(TimeHms, hour, minute, second, subsecond)
