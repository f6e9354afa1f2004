#include "ffi/api/types/KeptAsideWriter.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(KeptAsideWriter, device, count)
