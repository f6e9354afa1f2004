#include "ffi/api/types/KeyRenewalProgress.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(KeyRenewalProgress, revoked, devices)
