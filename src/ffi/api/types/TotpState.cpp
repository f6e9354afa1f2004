/*
 * Describes TotpState to the value codec: the seconds left come before the code.
 */
#include "ffi/api/types/TotpState.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(TotpState, expiresIn, code)
