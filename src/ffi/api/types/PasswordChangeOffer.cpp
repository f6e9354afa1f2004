/*
 * Describes PasswordChangeOffer to the value codec, both text fields in declaration order.
 */
#include "ffi/api/types/PasswordChangeOffer.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(PasswordChangeOffer, deviceId, arrived)
