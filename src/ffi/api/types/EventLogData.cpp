#include "ffi/api/types/EventLogData.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(EventLogData, time, commit, thirdText, fourthNumber, eventType, secretLabel)
