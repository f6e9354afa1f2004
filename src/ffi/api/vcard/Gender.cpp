/*
 * Describes Gender to the codec as sex, then identity.
 */
#include "ffi/api/vcard/Gender.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(Gender, sex, identity)
