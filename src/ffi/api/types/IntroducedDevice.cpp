#include "ffi/api/types/IntroducedDevice.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(IntroducedDevice, device, lastSeen)
