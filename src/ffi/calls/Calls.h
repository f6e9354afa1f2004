#pragma once

// The one description of the numbered calls, shared by the application's
// bridge and the core library's dispatcher.
//
// Each call is a specialisation tvm::calls::Call<id> (in the area headers
// below) that names, as types, everything both sides must agree on:
//
//     // AccountUser::createSecret
//     template <> struct Call<57> : Stream<FileProgressEvent> {
//         using Args = Wire<HandleArg<AccountUser>, SinkArg, Arg<"folder", Summary>,
//                           Arg<"meta", SecretMeta>, Arg<"secret", Secret>>;
//     };
//
// The base gives the kind, the result (or the stream's event type) and
// whether error replies carry a message; Args lists the wire entries in
// order: the receiver handle, the stream sink, then the named arguments.
// CallList.h lists every call once with its operation name.
//
// Why types rather than a generated source: the description is ordinary C++
// that the compiler checks (every listed call described, receiver first,
// sink exactly for streams, unique argument names), both sides encode and
// decode through the same templates in CallCodec.h, so a wire order lives in
// one place and cannot drift between them, and nothing is generated at build
// time. The application's facades and the core library's handlers are
// written against it; a facade or handler whose values do not fit the
// description fails to compile.

#include "ffi/calls/AccountCalls.h"
#include "ffi/calls/ApplicationCalls.h"
#include "ffi/calls/CallDescription.h"
#include "ffi/calls/CallList.h"
#include "ffi/calls/ExchangeCalls.h"
#include "ffi/calls/FolderCalls.h"
#include "ffi/calls/MessageCalls.h"
#include "ffi/calls/ReportCalls.h"
#include "ffi/calls/SecretCalls.h"
#include "ffi/calls/SyncCalls.h"

#include <iterator>
#include <string_view>

namespace tvm::calls {

// The CoreLibApi operation of a call ("apiUserAccountUserCreateSecret").
template <int32_t Id> inline constexpr std::string_view operationName = {};

#define TVM_DETAIL_OPERATION_NAME(Id, Operation)                                                   \
    template <> inline constexpr std::string_view operationName<Id> = #Operation;
TVM_CALL_LIST(TVM_DETAIL_OPERATION_NAME)
#undef TVM_DETAIL_OPERATION_NAME

template <typename C> constexpr std::string_view operationOf = operationName<CallIdOf<C>::value>;

// Every listed call is described and keeps the rules of a description.
#define TVM_DETAIL_CHECK_CALL(Id, Operation)                                                       \
    static_assert(wellFormed<Call<Id>>(), "call " #Id " (" #Operation ") breaks a wire rule");
TVM_CALL_LIST(TVM_DETAIL_CHECK_CALL)
#undef TVM_DETAIL_CHECK_CALL

// The ids, ascending and each once.
#define TVM_DETAIL_ID(Id, Operation) Id,
inline constexpr int32_t kCallIds[] = {TVM_CALL_LIST(TVM_DETAIL_ID)};
#undef TVM_DETAIL_ID

constexpr bool idsAscend() {
    for (size_t i = 1; i < std::size(kCallIds); ++i)
        if (kCallIds[i] <= kCallIds[i - 1])
            return false;
    return true;
}
static_assert(idsAscend(), "list each call once, in order of id");

// Runs f.template operator()<Call<Id>>() for every call in order of id.
template <typename F> constexpr void forEachCall(F &&f) {
#define TVM_DETAIL_VISIT(Id, Operation) f.template operator()<Call<Id>>();
    TVM_CALL_LIST(TVM_DETAIL_VISIT)
#undef TVM_DETAIL_VISIT
}

} // namespace tvm::calls
