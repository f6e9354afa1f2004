#pragma once

namespace tvmcore {

class CallRegistry;

// Pairing a new device: the accepting side (a PairingAccept handle) and
// the offering side (a signed-in account).
void registerPairingCalls(CallRegistry &calls);

} // namespace tvmcore
