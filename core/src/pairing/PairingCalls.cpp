#include "pairing/PairingCalls.h"

#include "dispatch/CallMarkers.h"
#include "dispatch/CallRegistry.h"
#include "pairing/CorePairingAccept.h"

namespace tvmcore {

void registerPairingCalls(CallRegistry &calls) {
    // newPairingAccept: a fresh object for one pairing screen.
    calls.add<CallId::apiPairingPairingAcceptNew>([](CallContext &ctx, WireWriter &out) {
        encodeCallResult<tvm::calls::Call<18>>(ctx, out, std::make_shared<CorePairingAccept>());
    });
}

} // namespace tvmcore
