#include "account/AccountCalls.h"

#include "account/CoreAccount.h"
#include "dispatch/CallContext.h"
#include "dispatch/CallRegistry.h"
#include "handles/HandleWire.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {

void registerAccountCalls(CallRegistry &calls) {
    // newAccountUser: a fresh account object, not signed in.
    calls.add(99, [](CallContext &ctx, WireWriter &out) {
        CoreRuntime &runtime = ctx.runtime();
        writeNewHandle(runtime.handles(), out, std::make_shared<CoreAccount>(runtime.pool()));
    });
}

} // namespace tvmcore
