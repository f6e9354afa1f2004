#pragma once

#include "ffi/api/types/SysMessageLevel.h"
#include "ffi/api/types/Value.h"

// One system message of the account. A message the application builds has
// no id and is unread.
struct SysMessage {
    std::optional<uint64_t> id{};
    QString created{}; // ISO-8601 in UTC
    QString title{};
    std::optional<QString> subTitle{};
    std::optional<QString> content{};
    uint64_t priority = 0;
    bool isRead = false;
    SysMessageLevel level = SysMessageLevel::info;
};
TVM_VALUE(SysMessage);
