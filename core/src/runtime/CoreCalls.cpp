#include "runtime/CoreCalls.h"

#include "account/AccountCalls.h"
#include "app/ApplicationCalls.h"
#include "audit/AuditCalls.h"
#include "eventlog/EventLogCalls.h"
#include "folders/FolderCalls.h"
#include "messages/IdleStreamCalls.h"
#include "messages/MessageCalls.h"
#include "pairing/PairingCalls.h"
#include "prefs/PreferenceCalls.h"
#include "secrets/SecretCalls.h"
#include "tools/ToolCalls.h"

namespace tvmcore {

void registerCoreCalls(CallRegistry &calls) {
    registerApplicationCalls(calls);
    registerAccountCalls(calls);
    registerPairingCalls(calls);
    registerPreferenceCalls(calls);
    registerSecretCalls(calls);
    registerToolCalls(calls);
    registerFolderCalls(calls);
    registerEventLogCalls(calls);
    registerMessageCalls(calls);
    registerIdleStreamCalls(calls);
    registerAuditCalls(calls);
}

} // namespace tvmcore
