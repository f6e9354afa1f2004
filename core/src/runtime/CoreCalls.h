#pragma once

namespace tvmcore {

class CallRegistry;

// Registers the handler of every call that is built. Each area of the core
// contributes one register function; add yours here.
//
// A handler only decodes its own arguments and writes its result, both by the
// call's entry in the shared description (ffi/calls, see dispatch/CallMarkers.h):
//     calls.add<CallId::apiUserAccountUserReadSecret>([](CallContext &ctx, WireWriter &out) {
//         auto [account, folder, secretId] = decodeCallArgs<Call<104>>(ctx);
//         ...                                           // account: already checked
//         encodeCallResult<Call<104>>(ctx, out, secretData); // or throw CallFailure
//     });
//     calls.addStream<CallId::apiUserAccountUserStartPollingTransfers>([](CallContext &ctx) {
//         auto [account, sink] = decodeCallArgs<Call<122>>(ctx);
//         while (!sink->waitCancelled(interval))
//             sink->event(bytes);                       // ends when it returns
//     });
// The id's kind, receiver and error decoder come from the description too.
// The dispatcher picks the executor from the receiver: account calls run on
// the account's strand, streams on a thread of their own, everything else on
// the worker pool. Ids without a handler answer that they are not built.
void registerCoreCalls(CallRegistry &calls);

} // namespace tvmcore
