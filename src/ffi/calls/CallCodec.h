#pragma once

// Encoding and decoding of a call's arguments, result and events by its
// description (Calls.h). Heavy: include it only in the .cpp files that make
// or serve calls.
//
// Handles and sinks are left to a markers object that each side supplies: a
// callable that takes the writer or reader and a marker (HandleArg<H>,
// SinkArg, HandleResult<H>) and writes or reads that entry, usually through
// MarkerWire.h. Calls without handles or sinks take NoMarkers.
//
// The application, writing call 57's arguments and reading an event:
//
//     tvm::calls::encodeArgs<Call<57>>(writer, markers, self, sinkPort, folder, meta, secret);
//     FileProgressEvent event = tvm::calls::decodeEvent<Call<57>>(reader);
//
// with markers = tvm::Overloaded{
//     [](WireWriter &w, HandleArg<AccountUser>, const CoreLibHandle &h) { h.write(w); },
//     [](WireWriter &w, SinkArg, int64_t port) { writeSinkPort(w, port); }};
//
// The core library, serving call 104:
//
//     auto [account, folder, secretId] = tvm::calls::decodeArgs<Call<104>>(reader, registry);
//     tvm::calls::encodeResult<Call<104>>(writer, readSecret(*account, folder, secretId));

#include "ffi/calls/Calls.h"
#include "ffi/calls/MarkerWire.h"
#include "ffi/codec/ValueCodec.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace tvm::calls {

// The markers of a call that has no handle and no sink.
struct NoMarkers {};

namespace detail {

template <typename Entry, typename Markers, typename Value>
void encodeEntry(WireWriter &writer, Markers &markers, const Value &value) {
    if constexpr (IsArg<Entry>::value) {
        using T = typename Entry::Type;
        static_assert(std::is_convertible_v<const Value &, T>,
                      "an argument does not fit the type that the call's description gives");
        tvm::wire::write<T>(writer, value);
    } else {
        static_assert(std::is_invocable_v<Markers &, WireWriter &, Entry, const Value &>,
                      "this call has a handle or sink: pass markers that write it");
        markers(writer, Entry{}, value);
    }
}

template <typename Entry, typename Markers> auto decodeEntry(WireReader &reader, Markers &markers) {
    if constexpr (IsArg<Entry>::value) {
        return tvm::wire::read<typename Entry::Type>(reader);
    } else {
        static_assert(std::is_invocable_v<Markers &, WireReader &, Entry>,
                      "this call has a handle or sink: pass markers that read it");
        return markers(reader, Entry{});
    }
}

template <typename Markers, typename... Entries, typename... Values>
void encodeEntries(WireWriter &writer, Markers &markers, Wire<Entries...>,
                   const Values &...values) {
    static_assert(sizeof...(Entries) == sizeof...(Values),
                  "pass one value per wire entry, the receiver and sink included");
    if constexpr (sizeof...(Entries) == sizeof...(Values))
        (encodeEntry<Entries>(writer, markers, values), ...);
}

template <typename Markers, typename... Entries>
auto decodeEntries(WireReader &reader, Markers &markers, Wire<Entries...>) {
    // The initialisers of a braced list run in order, which is the wire order.
    return std::tuple<std::decay_t<decltype(decodeEntry<Entries>(reader, markers))>...>{
        decodeEntry<Entries>(reader, markers)...};
}

} // namespace detail

// Writes a call's arguments in wire order: one value per entry of C::Args,
// the receiver and the sink included.
template <typename C, typename Markers, typename... Values>
void encodeArgs(WireWriter &writer, Markers &&markers, const Values &...values) {
    detail::encodeEntries(writer, markers, typename C::Args{}, values...);
}

// Reads a call's arguments in wire order into a tuple with one element per
// entry; a handle or sink element is whatever the markers answer for it.
template <typename C, typename Markers = NoMarkers>
auto decodeArgs(WireReader &reader, Markers &&markers = {}) {
    return detail::decodeEntries(reader, markers, typename C::Args{});
}

// Writes a call's result: nothing for a call without one.
template <typename C> void encodeResult(WireWriter &) {
    static_assert(std::is_void_v<typename C::Result>, "this call has a result: pass it");
}

template <typename C, typename Value, typename Markers = NoMarkers>
void encodeResult(WireWriter &writer, const Value &value, Markers &&markers = {}) {
    using R = typename C::Result;
    static_assert(!std::is_void_v<R>, "this call has no result");
    if constexpr (IsHandleResult<R>::value) {
        static_assert(std::is_invocable_v<Markers &, WireWriter &, R, const Value &>,
                      "this call answers a handle: pass markers that write it");
        markers(writer, R{}, value);
    } else if constexpr (!std::is_void_v<R>) {
        static_assert(std::is_convertible_v<const Value &, R>,
                      "the result does not fit the type that the call's description gives");
        tvm::wire::write<R>(writer, value);
    }
}

// Reads a call's result; a handle result is whatever the markers answer.
template <typename C, typename Markers = NoMarkers>
auto decodeResult(WireReader &reader, Markers &&markers = {}) {
    using R = typename C::Result;
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (IsHandleResult<R>::value) {
        static_assert(std::is_invocable_v<Markers &, WireReader &, R>,
                      "this call answers a handle: pass markers that read it");
        return markers(reader, R{});
    } else {
        return tvm::wire::read<R>(reader);
    }
}

// The type that decodeResult answers for a call with these markers.
template <typename C, typename Markers = NoMarkers>
using DecodedResult =
    decltype(decodeResult<C>(std::declval<WireReader &>(), std::declval<Markers>()));

// One event of a stream call.
template <typename C> void encodeEvent(WireWriter &writer, const typename C::Event &event) {
    static_assert(C::kind == CallKind::stream, "only stream calls have events");
    tvm::wire::write(writer, event);
}

template <typename C> typename C::Event decodeEvent(WireReader &reader) {
    static_assert(C::kind == CallKind::stream, "only stream calls have events");
    return tvm::wire::read<typename C::Event>(reader);
}

} // namespace tvm::calls
