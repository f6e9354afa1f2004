#include "runtime/CoreCalls.h"

#include "account/AccountCalls.h"
#include "app/ApplicationCalls.h"
#include "pairing/PairingCalls.h"
#include "prefs/PreferenceCalls.h"
#include "tools/ToolCalls.h"

namespace tvmcore {

void registerCoreCalls(CallRegistry &calls) {
    registerApplicationCalls(calls);
    registerAccountCalls(calls);
    registerPairingCalls(calls);
    registerPreferenceCalls(calls);
    registerToolCalls(calls);
}

} // namespace tvmcore
