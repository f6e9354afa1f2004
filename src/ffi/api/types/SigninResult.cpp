/*
 * Describes both sign-in answers to the codec; the locked one carries no fields.
 */
#include "ffi/api/types/SigninResult.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(SigninResult_Success, field0)
TVM_VARIANT(SigninResult_Locked)
TVM_UNION(SigninResult)
