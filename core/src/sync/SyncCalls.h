#pragma once

#include "dispatch/CallRegistry.h"

#include <chrono>

namespace tvmcore {

// Servers, syncing, listening, status, trusted devices and file transfers.
void registerSyncCalls(CallRegistry &calls);
// Cancelling a file transfer.
void registerTransferCancelCall(CallRegistry &calls);

// How often a listening stream looks at its servers; tests shorten it.
void setListenInterval(std::chrono::milliseconds interval);

} // namespace tvmcore
