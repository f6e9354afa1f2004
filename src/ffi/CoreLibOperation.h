#pragma once

#include "ffi/CoreStream.h"
#include "ffi/calls/Calls.h"

#include <QFuture>

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

class AccountUserImpl;
class ApplicationImpl;
class PairingAcceptImpl;

namespace tvm::bridge {

// The application's class for each kind of handle.
template <calls::HandleType H> struct HandleClass;
template <> struct HandleClass<calls::Application> { using type = ApplicationImpl; };
template <> struct HandleClass<calls::AccountUser> { using type = AccountUserImpl; };
template <> struct HandleClass<calls::PairingAccept> { using type = PairingAcceptImpl; };

// The parameter that a wire entry asks of the caller: a named argument by
// const reference, a receiver as its handle class, and nothing for a sink,
// which the bridge opens itself.
template <typename Entry> struct ParamOf { using type = std::tuple<const typename Entry::Type &>; };
template <calls::HandleType H> struct ParamOf<calls::HandleArg<H>> {
    using type = std::tuple<const typename HandleClass<H>::type &>;
};
template <> struct ParamOf<calls::SinkArg> { using type = std::tuple<>; };

template <typename W> struct ParamsOf;
template <typename... Entries> struct ParamsOf<calls::Wire<Entries...>> {
    using type = decltype(std::tuple_cat(std::declval<typename ParamOf<Entries>::type>()...));
};

// The value a call answers: a decoded handle becomes a shared instance of
// its handle class.
template <typename R> struct ValueOf { using type = R; };
template <calls::HandleType H> struct ValueOf<calls::HandleResult<H>> {
    using type = std::shared_ptr<typename HandleClass<H>::type>;
};

template <typename C> using CallValue = typename ValueOf<typename C::Result>::type;

// What an operation returns to its caller, by the call's kind.
template <typename C>
using CallReturn = std::conditional_t<
    C::kind == calls::CallKind::stream, CoreStream<typename C::Event>,
    std::conditional_t<C::kind == calls::CallKind::async, QFuture<CallValue<C>>, CallValue<C>>>;

} // namespace tvm::bridge

// One numbered call as a function object whose parameters and result come
// from the call's description (ffi/calls): the receiver first, then the named
// arguments in wire order; the sink of a stream call is opened by the
// bridge. Calling it checks that the bridge is initialised before anything
// is encoded (CoreLibStateError otherwise), then writes the receiver, the
// sink and the arguments in wire order and runs the call as its kind:
// QFuture<T> (async), the value (sync) or CoreStream<E> (stream).
//
// The definition and one instantiation per call live in CoreLibOperation.cpp,
// so that the codec templates are compiled once and every call of the
// description is known to encode and decode.
template <typename C, typename Params = typename tvm::bridge::ParamsOf<typename C::Args>::type>
class CoreLibOperation;

template <typename C, typename... Params> class CoreLibOperation<C, std::tuple<Params...>> {
public:
    static constexpr int32_t callId = tvm::calls::CallIdOf<C>::value;

    tvm::bridge::CallReturn<C> operator()(Params... arguments) const;
};
