#include "ffi/api/types/GeneratedPassword.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(GeneratedPassword, password, score)
