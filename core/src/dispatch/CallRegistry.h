#pragma once

#include "ffi/calls/CallId.h"
#include "ffi/calls/CallTable.h"

#include <functional>
#include <unordered_map>

class WireWriter;

namespace tvmcore {

class CallContext;

using tvm::calls::CallId;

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
// from the shared call description (CallTable.h). Handlers are registered
// under the call's name (calls.add<CallId::apiUserAccountUserVerify>(…)).
// Registering a handler of the wrong kind or twice is a programming error
// and throws, so a core built that way fails as it starts.
class CallRegistry {
public:
    template <CallId Id> void add(CallHandler handler) {
        addChecked(tvm::calls::callNumber(Id), std::move(handler));
    }
    template <CallId Id> void addStream(StreamHandler handler) {
        addStreamChecked(tvm::calls::callNumber(Id), std::move(handler));
    }

    const CallHandler *handler(int32_t id) const;
    const StreamHandler *streamHandler(int32_t id) const;
    bool isBuilt(int32_t id) const;

private:
    void addChecked(int32_t id, CallHandler handler);
    void addStreamChecked(int32_t id, StreamHandler handler);
    const tvm::calls::CallInfo &checked(int32_t id, bool stream) const;

    std::unordered_map<int32_t, CallHandler> _calls;
    std::unordered_map<int32_t, StreamHandler> _streams;
};

} // namespace tvmcore
