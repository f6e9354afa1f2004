#include "ffi/api/types/MergeOutcome.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(MergeOutcome, changes, tracked, conflicts)
