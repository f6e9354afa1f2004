#include "ffi/api/types/KindCount.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(KindCount, kind, count)
