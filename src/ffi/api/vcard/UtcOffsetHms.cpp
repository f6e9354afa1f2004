/*
 * Describes UtcOffsetHms as three signed components, hours first and seconds last.
 */
#include "ffi/api/vcard/UtcOffsetHms.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(UtcOffsetHms, hours, minutes, seconds)
