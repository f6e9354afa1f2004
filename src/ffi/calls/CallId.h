#pragma once

#include "ffi/calls/CallList.h"

#include <cstdint>

namespace tvm::calls {

// One enumerator per call, named after its operation and valued by its id,
// so that code names a call by what it does and a search for an operation
// finds every place that serves it.
enum class CallId : int32_t {
#define TVM_CALL_ID(Id, Operation) Operation = Id,
    TVM_CALL_LIST(TVM_CALL_ID)
#undef TVM_CALL_ID
};

constexpr int32_t callNumber(CallId id) {
    return static_cast<int32_t>(id);
}

} // namespace tvm::calls
