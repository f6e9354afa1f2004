#pragma once

#include "ffi/api/types/EventLogData.h"
#include "ffi/api/types/Value.h"

// The events of a folder's log, in the order the call asked for.
struct EventLogs {
    std::vector<EventLogData> events{};
};
TVM_VALUE(EventLogs);
