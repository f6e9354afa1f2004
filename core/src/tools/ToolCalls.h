#pragma once

namespace tvmcore {

class CallRegistry;

// The calls served by the core's algorithms: passwords and their strength,
// the breach check, QR codes, software update, one-time passwords, the
// keyring and the URL and pairing-link checks.
void registerToolCalls(CallRegistry &calls);

} // namespace tvmcore
