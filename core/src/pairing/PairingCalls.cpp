#include "pairing/PairingCalls.h"

#include "dispatch/CallContext.h"
#include "dispatch/CallRegistry.h"
#include "handles/HandleWire.h"
#include "pairing/CorePairingAccept.h"
#include "runtime/CoreRuntime.h"

namespace tvmcore {

void registerPairingCalls(CallRegistry &calls) {
    // newPairingAccept: a fresh object for one pairing screen.
    calls.add(18, [](CallContext &ctx, WireWriter &out) {
        writeNewHandle(ctx.runtime().handles(), out, std::make_shared<CorePairingAccept>());
    });
}

} // namespace tvmcore
