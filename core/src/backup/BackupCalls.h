#pragma once

#include "dispatch/CallRegistry.h"

namespace tvmcore {

// Account backup archives: export, inventory, import as an account, restore.
void registerBackupCalls(CallRegistry &calls);

} // namespace tvmcore
