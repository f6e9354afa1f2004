#pragma once

#include "ffi/api/types/MergeOutcome.h"
#include "ffi/api/types/RemoteResult.h"
#include "ffi/api/types/Value.h"

// Changes a server reported and the core library merged; the application
// handles it as a sync of its one result.
struct ChangeNotification {
    QString firstText{};    // carried, not read
    QString secondText{};   // carried, not read
    QString thirdText{};    // carried, not read
    MergeOutcome outcome{}; // not read: the outcome inside `result` is
    RemoteResult result{};
};
TVM_VALUE(ChangeNotification);
