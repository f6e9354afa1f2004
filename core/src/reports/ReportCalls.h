#pragma once

namespace tvmcore {

class CallRegistry;

// Storage usage, the security report, the integrity checks and cancelling
// a transfer.
void registerReportCalls(CallRegistry &calls);

} // namespace tvmcore
