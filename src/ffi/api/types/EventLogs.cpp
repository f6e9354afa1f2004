#include "ffi/api/types/EventLogs.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(EventLogs, events)
