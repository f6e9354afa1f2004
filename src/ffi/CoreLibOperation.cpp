/*
 * Turns a call description into a function object that takes typed parameters and runs the call.
 * The parameters go into a tuple, are matched to the wire entries at compile time and are encoded
 * by encodeArgs, with Markers handling receivers, sinks and returned handles. The kind of the call
 * then picks the executor's stream, async or sync method.
 */
#include "ffi/CoreLibOperation.h"

#include "ffi/CoreLib.h"
#include "ffi/CoreLibApiImpl.h"
#include "ffi/CoreLibCallTask.h"
#include "ffi/CoreLibHandle.h"
#include "ffi/CoreLibStreamTask.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/pairing/PairingAcceptImpl.h"
#include "ffi/api/user/AccountUserImpl.h"
#include "ffi/calls/CallCodec.h"
#include "ffi/calls/MarkerWire.h"

namespace tvm::bridge {
namespace {

using namespace tvm::calls;

// How the application writes receivers and sinks and reads returned handles.
struct Markers {
    template <HandleType H>
    void operator()(WireWriter &writer, HandleArg<H>, const CoreLibHandle &handle) const {
        // Takes a reference for the core library as well as writing the pointer, so a released
        // handle makes the whole call throw here.
        handle.write(writer);
    }
    void operator()(WireWriter &writer, SinkArg, int64_t port) const {
        writeSinkPort(writer, port);
    }
    template <HandleType H> auto operator()(WireReader &reader, HandleResult<H>) const {
        return std::make_shared<typename HandleClass<H>::type>(reader);
    }
};

// The caller's parameters leave out the sink; this is the parameter that
// stands at wire entry I.
template <typename C, size_t I> constexpr size_t parameterIndex() {
    // With the entries handle, sink, text, entry 2 has one sink before it and maps to parameter 1.
    // Entry 0 has nothing before it and maps to parameter 0.
    size_t sinksBefore = 0;
    [&]<size_t... J>(std::index_sequence<J...>) {
        ((sinksBefore +=
          std::is_same_v<std::tuple_element_t<J, typename C::Args::Entry>, SinkArg> ? 1 : 0),
         ...);
    }
    (std::make_index_sequence<I>{});
    return I - sinksBefore;
}

// Returns a reference, possibly to sinkPort itself, so the caller must pass a variable that
// outlives the use and not a temporary.
template <typename C, size_t I, typename Parameters>
const auto &entryValue(const Parameters &parameters, const int64_t &sinkPort) {
    // The choice must be made at compile time, since a sink's index may lie past the tuple: with
    // the entries handle, sink it would be 1 in a tuple of one.
    if constexpr (std::is_same_v<std::tuple_element_t<I, typename C::Args::Entry>, SinkArg>)
        return sinkPort;
    else
        return std::get<parameterIndex<C, I>()>(parameters);
}

// Expands the entries in wire order. A call without entries uses neither the parameters nor the
// port.
template <typename C, typename Parameters, size_t... I>
void writeEntries(WireWriter &writer, [[maybe_unused]] const Parameters &parameters,
                  [[maybe_unused]] int64_t sinkPort, std::index_sequence<I...>) {
    encodeArgs<C>(writer, Markers{}, entryValue<C, I>(parameters, sinkPort)...);
}

} // namespace
} // namespace tvm::bridge

template <typename C, typename... Params>
tvm::bridge::CallReturn<C>
CoreLibOperation<C, std::tuple<Params...>>::operator()(Params... arguments) const {
    using namespace tvm::calls;
    using tvm::bridge::Markers;
    // Before anything is encoded: a call before CoreLib::init fails here.
    CoreLibExecutor &executor = CoreLib::api().executor();
    // The writers run inside the executor's call, while these references live.
    const std::tuple<Params...> parameters(arguments...);
    // Holds the parameters by reference and must not be stored. Only the decoders outlive this
    // call, which is why they capture nothing.
    const auto write = [&parameters](WireWriter &writer, int64_t sinkPort) {
        tvm::bridge::writeEntries<C>(writer, parameters, sinkPort,
                                     std::make_index_sequence<C::Args::size>{});
    };

    if constexpr (C::kind == CallKind::stream) {
        using E = typename C::Event;
        return executor.executeStream(CoreLibStreamTask<E>{
            callId, write, [](WireReader &r) { return decodeEvent<C>(r); }, C::hasErrorDecoder});
    } else {
        using T = tvm::bridge::CallValue<C>;
        CoreLibCallTask<T> task;
        task.callId = callId;
        // No sink is opened for these kinds, so 0 merely fills the port parameter.
        task.writeArguments = [&write](WireWriter &writer) { write(writer, 0); };
        // For a void result the decoder stays empty and the executor skips it.
        if constexpr (!std::is_void_v<T>)
            task.decodeResult = [](WireReader &r) -> T { return decodeResult<C>(r, Markers{}); };
        task.hasErrorDecoder = C::hasErrorDecoder;
        // Building a handle looks up its release function, which belongs on the event loop. The
        // sync path ignores this flag.
        task.decodeOffLoop = !IsHandleResult<typename C::Result>::value;
        if constexpr (C::kind == CallKind::async)
            return executor.executeAsync(std::move(task));
        else
            return executor.executeSync(task);
    }
}

// Every call of the description, compiled here once.
#define TVM_DETAIL_INSTANTIATE(Id, Operation) template class CoreLibOperation<tvm::calls::Call<Id>>;
// The body of operator() is defined only in this unit, so using a call that is absent from the
// list fails at link time.
TVM_CALL_LIST(TVM_DETAIL_INSTANTIATE)
#undef TVM_DETAIL_INSTANTIATE
