#include "ffi/api/types/ExtraFields.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(ExtraFields, contactType)
