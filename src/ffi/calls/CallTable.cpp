/*
 * Turns the compile-time call descriptions into one constant array in list order, then hands it
 * out whole or searches it by id.
 */
#include "ffi/calls/CallTable.h"

#include "ffi/calls/Calls.h"

#include <algorithm>
#include <iterator>

namespace tvm::calls {
namespace {

// Static storage, because CallInfo keeps only a span and the names must outlive infoOf().
template <typename C> struct Names { static constexpr auto value = C::Args::names(); };

template <typename C> constexpr CallInfo infoOf() {
    std::optional<HandleType> receiver;
    if constexpr (hasReceiver<C>)
        receiver = receiverOf<C>();
    return CallInfo{.id = CallIdOf<C>::value,
                    .operation = operationOf<C>,
                    .kind = C::kind,
                    .receiver = receiver,
                    .hasErrorDecoder = C::hasErrorDecoder,
                    .argumentNames = Names<C>::value};
}

#define TVM_DETAIL_INFO(Id, Operation) infoOf<Call<Id>>(),
constexpr CallInfo kTable[] = {TVM_CALL_LIST(TVM_DETAIL_INFO)};
#undef TVM_DETAIL_INFO

} // namespace

std::span<const CallInfo> callTable() {
    return kTable;
}

const CallInfo *findCall(int32_t id) {
    // Binary search relies on ascending ids, which Calls.h asserts at compile time.
    const auto found =
        std::lower_bound(std::begin(kTable), std::end(kTable), id,
                         [](const CallInfo &info, int32_t key) { return info.id < key; });
    // An id in a gap lands on the next larger one: 7 stops at 9, so the comparison gives null.
    return found != std::end(kTable) && found->id == id ? found : nullptr;
}

} // namespace tvm::calls
