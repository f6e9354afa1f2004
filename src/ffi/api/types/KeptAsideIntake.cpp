#include "ffi/api/types/KeptAsideIntake.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(KeptAsideIntake, broughtIn, intoFolder, unopened, withoutFiles)
