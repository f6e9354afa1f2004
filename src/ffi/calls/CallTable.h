#pragma once

#include "ffi/calls/CallDescription.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tvm::calls {

// What is known about a call at run time, taken from its description: for
// dispatching by id, for messages that name a call, and for checks.
struct CallInfo {
    int32_t id = 0;
    std::string_view operation;
    CallKind kind = CallKind::async;
    std::optional<HandleType> receiver;
    bool hasErrorDecoder = true;
    // The named arguments in wire order, after the receiver and sink.
    std::span<const std::string_view> argumentNames;
};

// Every call, in order of id.
std::span<const CallInfo> callTable();

// The call with that id, or null for an id that names no call.
const CallInfo *findCall(int32_t id);

} // namespace tvm::calls
