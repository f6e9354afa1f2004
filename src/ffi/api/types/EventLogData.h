#pragma once

#include "ffi/api/types/EventLogType.h"
#include "ffi/api/types/Value.h"

// One event of a folder's log.
struct EventLogData {
    QString time{};            // ISO-8601
    QString commit{};          // the hash of the event's commit
    QString thirdText{};       // carried, not read
    uint64_t fourthNumber = 0; // carried, not read
    EventLogType eventType{};
    // The name of the event's secret as its snapshot holds it; for a
    // deletion, as the last snapshot before it did. Empty for folder events.
    QString secretLabel{};
};
TVM_VALUE(EventLogData);
