#pragma once

namespace tvmcore {

class CallRegistry;

// Account handles and the accounts of this device.
void registerAccountCalls(CallRegistry &calls);

} // namespace tvmcore
