#pragma once

#include "ffi/api/types/Value.h"

// The counts of the account's system messages.
struct SysMessageCount {
    uint64_t total = 0;
    uint64_t unread = 0;
    uint64_t unreadInfo = 0;
    uint64_t unreadWarn = 0;
    uint64_t unreadError = 0;
};
TVM_VALUE(SysMessageCount);
