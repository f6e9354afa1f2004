#pragma once

// Reading a call's arguments and writing its result by the shared call
// description, so that the core and the application use one wire order.
// Heavy (the call codec): include it only where handlers are written.
//
//     calls.add<CallId::apiUserAccountUserReadSecret>([](CallContext &ctx, WireWriter &out) {
//         auto [account, folder, secretId] = decodeCallArgs<Call<104>>(ctx);
//         encodeCallResult<Call<104>>(ctx, out, account->readSecret(folder, secretId));
//     });
//
// A receiver decodes as a pointer to its core class (already checked by the
// dispatcher), a stream sink as the call's StreamSink, and a new object
// answered as a handle (a shared pointer) is registered with the one
// reference that travels with the reply.

#include "dispatch/CallContext.h"
#include "dispatch/ReceiverType.h"
#include "ffi/calls/CallCodec.h"

#include <memory>
#include <type_traits>

namespace tvmcore {

class StreamSink;

// The markers of the call codec on the core's side.
class CallMarkers {
public:
    explicit CallMarkers(CallContext &ctx) : _ctx(ctx) {}

    template <tvm::calls::HandleType H>
    typename ReceiverClass<H>::type *operator()(WireReader &reader,
                                                tvm::calls::HandleArg<H>) const {
        return static_cast<typename ReceiverClass<H>::type *>(&receiver(reader, coreHandleType(H)));
    }

    StreamSink *operator()(WireReader &reader, tvm::calls::SinkArg) const;

    template <tvm::calls::HandleType H, typename T>
    void operator()(WireWriter &writer, tvm::calls::HandleResult<H>,
                    const std::shared_ptr<T> &object) const {
        static_assert(std::is_base_of_v<typename ReceiverClass<H>::type, T>,
                      "the call answers a handle of another type");
        writeNewHandle(writer, object);
    }

private:
    HandleObject &receiver(WireReader &reader, HandleType type) const;
    void writeNewHandle(WireWriter &writer, std::shared_ptr<HandleObject> object) const;

    CallContext &_ctx;
};

// The call's arguments in wire order, one tuple element per entry.
template <typename C> auto decodeCallArgs(CallContext &ctx) {
    WireReader reader(ctx.argumentBytes());
    return tvm::calls::decodeArgs<C>(reader, CallMarkers(ctx));
}

template <typename C, typename Value>
void encodeCallResult(CallContext &ctx, WireWriter &out, const Value &value) {
    tvm::calls::encodeResult<C>(out, value, CallMarkers(ctx));
}

} // namespace tvmcore
