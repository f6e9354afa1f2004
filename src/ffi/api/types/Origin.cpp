#include "ffi/api/types/Origin.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(Origin, name, url)
