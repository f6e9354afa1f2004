#pragma once

#include "dispatch/CallRegistry.h"

namespace tvmcore {

// Files in and out of an account: imports of other programs' exports.
void registerExchangeCalls(CallRegistry &calls);

} // namespace tvmcore
