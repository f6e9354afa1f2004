#pragma once

#include "ffi/calls/CallTable.h"

#include <functional>
#include <unordered_map>

class WireWriter;

namespace tvmcore {

class CallContext;

// Asynchronous and synchronous calls: read the arguments from ctx.args(),
// write the success payload into `result`, throw CallFailure to answer an
// error. Any other exception becomes a panic reply.
using CallHandler = std::function<void(CallContext &ctx, WireWriter &result)>;
// Stream calls: post events through ctx.sink() until done or cancelled; the
// dispatcher ends the stream when the handler returns, and turns a thrown
// CallFailure into the stream's error.
using StreamHandler = std::function<void(CallContext &ctx)>;

// The handler of every call that is built, by id: which calls the core
// builds is its own business, while the kind and receiver of each id come
// from the shared call description (CallTable.h). Registering a handler of the wrong
// kind, for an unknown id, or twice is a programming error and throws.
class CallRegistry {
public:
    void add(int32_t id, CallHandler handler);
    void addStream(int32_t id, StreamHandler handler);

    const CallHandler *handler(int32_t id) const;
    const StreamHandler *streamHandler(int32_t id) const;
    bool isBuilt(int32_t id) const;

private:
    const tvm::calls::CallInfo &checked(int32_t id, bool stream) const;

    std::unordered_map<int32_t, CallHandler> _calls;
    std::unordered_map<int32_t, StreamHandler> _streams;
};

} // namespace tvmcore
