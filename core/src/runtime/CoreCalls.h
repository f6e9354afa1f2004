#pragma once

namespace tvmcore {

class CallRegistry;

// Registers the handler of every call that is built. Each area of the core
// contributes one register function; add yours here.
void registerCoreCalls(CallRegistry &calls);

} // namespace tvmcore
