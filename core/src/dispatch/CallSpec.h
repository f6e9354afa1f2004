#pragma once

#include "handles/HandleType.h"

#include <cstdint>

namespace tvmcore {

enum class CallKind : uint8_t { Async, Sync, Stream };

// What the dispatcher needs to know of one numbered call.
struct CallSpec {
    int32_t id;
    const char *name;
    CallKind kind;
    // The receiver's handle type, written first on the wire; None for calls
    // without a receiver.
    HandleType receiver;
    // False for the calls whose callers read no error text: a failure of
    // such a call is answered as a panic, which they can still show.
    bool reportsErrors;
};

} // namespace tvmcore
