#include "ffi/api/types/IntegrityFailure.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(IntegrityFailure_Missing, field0)
TVM_VARIANT(IntegrityFailure_Corrupted, path, expected, actual)
TVM_VARIANT(IntegrityFailure_Error, field0)
TVM_UNION(IntegrityFailure)
