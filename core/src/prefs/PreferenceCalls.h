#pragma once

namespace tvmcore {

class CallRegistry;

// The per-account preference store.
void registerPreferenceCalls(CallRegistry &calls);

} // namespace tvmcore
