#pragma once

#include "dispatch/CallRegistry.h"
#include "ffi/api/types/AccountInfo.h"

#include <vector>

namespace tvmcore {

class CoreApplication;
class CoreRuntime;

// The accounts whose headers can be read, in the order they are shown.
std::vector<AccountInfo> accountsOnThisDevice(CoreRuntime &runtime,
                                              const CoreApplication &application);

// Account handles and the accounts of this device.
void registerAccountCalls(CallRegistry &calls);

} // namespace tvmcore
