#pragma once

// The vocabulary in which every numbered call is described once (see
// Calls.h): its kind, its wire entries in order, its result or event type and
// whether its error replies carry a message. Light: no codec templates.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace tvm::calls {

enum class CallKind { async, sync, stream };

// The three kinds of object that live inside the core library and travel as
// opaque handles. Their enumerators are in scope in tvm::calls, so that a
// description reads HandleArg<AccountUser>.
enum class HandleType { Application, AccountUser, PairingAccept };
using enum HandleType;

// The name in the per-type retain and release exports.
constexpr std::string_view handleTypeName(HandleType type) {
    switch (type) {
    case HandleType::Application:
        return "Application";
    case HandleType::AccountUser:
        return "AccountUser";
    case HandleType::PairingAccept:
        return "PairingAccept";
    }
    return {};
}

// Whether an error reply is decoded into the core library's message
// (CoreLibError) or, for the calls that report no errors, into nothing.
enum class Errors { coreLibError, none };

// An argument name as a template argument: Arg<"folder", Summary>.
template <size_t N> struct ArgName {
    char text[N]{};
    constexpr ArgName(const char (&name)[N]) {
        for (size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// A named argument encoded by the value codec.
template <ArgName Name, typename T> struct Arg {
    using Type = T;
    static constexpr std::string_view name = Name.view();
};

// The receiver as an argument: an unsigned 64-bit pointer to which the
// sender has added a reference. Only ever the first entry.
template <HandleType H> struct HandleArg { static constexpr HandleType type = H; };

// A stream call's sink: the decimal text of the reply port, right after the
// receiver.
struct SinkArg {};

// A handle as a result: the pointer (unsigned 64-bit), then a signed 32-bit
// size hint. The reference travels with it.
template <HandleType H> struct HandleResult { static constexpr HandleType type = H; };

template <typename T> struct IsArg : std::false_type {};
template <ArgName Name, typename T> struct IsArg<Arg<Name, T>> : std::true_type {};
template <typename T> struct IsHandleArg : std::false_type {};
template <HandleType H> struct IsHandleArg<HandleArg<H>> : std::true_type {};
template <typename T> struct IsHandleResult : std::false_type {};
template <HandleType H> struct IsHandleResult<HandleResult<H>> : std::true_type {};

template <typename... Entries> struct FirstIsHandle : std::false_type {};
template <typename First, typename... Rest>
struct FirstIsHandle<First, Rest...> : IsHandleArg<First> {};

// The entries of a call in wire order: the receiver, then the sink, then the
// named arguments.
template <typename... Entries> struct Wire {
    static constexpr size_t size = sizeof...(Entries);
    using Entry = std::tuple<Entries...>;

    static constexpr bool hasReceiver = FirstIsHandle<Entries...>::value;
    static constexpr size_t sinkCount = (size_t(std::is_same_v<Entries, SinkArg>) + ... + 0);
    static constexpr size_t argCount = (size_t(IsArg<Entries>::value) + ... + 0);

    // The names of the named arguments, in wire order.
    static constexpr std::array<std::string_view, argCount> names() {
        std::array<std::string_view, argCount> out{};
        [[maybe_unused]] size_t i = 0;
        (
            [&] {
                if constexpr (IsArg<Entries>::value)
                    out[i++] = Entries::name;
            }(),
            ...);
        return out;
    }
};

// The kinds, as bases of a call's description.
template <typename R, Errors E = Errors::coreLibError> struct Async {
    static constexpr CallKind kind = CallKind::async;
    static constexpr bool hasErrorDecoder = E == Errors::coreLibError;
    using Result = R;
    using Event = void;
};

template <typename R, Errors E = Errors::coreLibError> struct Sync {
    static constexpr CallKind kind = CallKind::sync;
    static constexpr bool hasErrorDecoder = E == Errors::coreLibError;
    using Result = R;
    using Event = void;
};

// E is the start call's error decoder; errors on the stream itself always
// carry the core library's message.
template <typename Ev, Errors E = Errors::coreLibError> struct Stream {
    static constexpr CallKind kind = CallKind::stream;
    static constexpr bool hasErrorDecoder = E == Errors::coreLibError;
    using Result = void;
    using Event = Ev;
};

// One numbered call, specialised once per call id in the *Calls.h headers.
template <int32_t Id> struct Call;

template <typename C> struct CallIdOf;
template <int32_t Id> struct CallIdOf<Call<Id>> : std::integral_constant<int32_t, Id> {};

// The receiver of a call, if it has one.
template <typename C> constexpr bool hasReceiver = C::Args::hasReceiver;
template <typename C> constexpr HandleType receiverOf() {
    static_assert(hasReceiver<C>, "this call has no receiver");
    return std::tuple_element_t<0, typename C::Args::Entry>::type;
}

// The rules every description keeps; checked for each call in Calls.h.
template <typename C> constexpr bool wellFormed() {
    using W = typename C::Args;
    constexpr bool stream = C::kind == CallKind::stream;
    bool ok = true;
    // A receiver only first, a sink (exactly for streams) right after it.
    [&]<size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                using E = std::tuple_element_t<I, typename W::Entry>;
                if constexpr (IsHandleArg<E>::value)
                    ok = ok && I == 0;
                if constexpr (std::is_same_v<E, SinkArg>)
                    ok = ok && I == (W::hasReceiver ? 1 : 0);
                if constexpr (!IsArg<E>::value && !IsHandleArg<E>::value)
                    ok = ok && std::is_same_v<E, SinkArg>;
            }(),
            ...);
    }
    (std::make_index_sequence<W::size>{});
    ok = ok && W::sinkCount == (stream ? 1 : 0);
    ok = ok && stream == !std::is_void_v<typename C::Event>;
    // Argument names are unique within a call.
    constexpr auto names = W::names();
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            ok = ok && names[i] != names[j];
    return ok;
}

} // namespace tvm::calls
