#pragma once

namespace tvmcore {

class CallRegistry;

// The accepting side of a device pairing.
void registerPairingCalls(CallRegistry &calls);

} // namespace tvmcore
