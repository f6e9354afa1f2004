/*
 * Names the fields of Credential for its value description, in declaration order.
 */
#include "ffi/api/types/Credential.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(Credential, name, value)
