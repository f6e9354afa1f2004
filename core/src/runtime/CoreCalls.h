#pragma once

namespace tvmcore {

class CallRegistry;

// Registers the handler of every call that is built. Each area of the core
// contributes one register function; add yours here.
//
// A handler only decodes its own arguments and writes its result:
//     calls.add(104, [](CallContext &ctx, WireWriter &out) {
//         auto &account = ctx.receiver<CoreAccount>();   // already checked
//         const auto folder = tvm::wire::read<Summary>(ctx.args());
//         ...
//         tvm::wire::write(out, secretData);           // or throw CallFailure
//     });
//     calls.addStream(122, [](CallContext &ctx) {
//         while (!ctx.sink().waitCancelled(interval))
//             ctx.sink().event(bytes);                  // ends when it returns
//     });
// The dispatcher picks the executor from the receiver: account calls run on
// the account's strand, streams on a thread of their own, everything else on
// the worker pool. Ids without a handler answer that they are not built.
void registerCoreCalls(CallRegistry &calls);

} // namespace tvmcore
