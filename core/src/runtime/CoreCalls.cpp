/*
 * Fills a call registry by handing it to the register function of each area in turn; it holds no
 * state of its own.
 */
#include "runtime/CoreCalls.h"

#include "account/AccountCalls.h"
#include "app/ApplicationCalls.h"
#include "audit/AuditCalls.h"
#include "backup/BackupCalls.h"
#include "eventlog/EventLogCalls.h"
#include "exchange/ExchangeCalls.h"
#include "folders/FolderCalls.h"
#include "messages/MessageCalls.h"
#include "pairing/PairingCalls.h"
#include "prefs/PreferenceCalls.h"
#include "reports/ReportCalls.h"
#include "search/SearchCalls.h"
#include "secrets/SecretCalls.h"
#include "sync/SyncCalls.h"
#include "tools/ToolCalls.h"
#include "vcard/VcardCalls.h"

namespace tvmcore {

// CoreRuntime calls this from its constructor, so the register functions run while the runtime is
// still being built and must not go through CoreRuntime::instance(). An area left out of this list
// has no handlers, even if its code is linked in.
void registerCoreCalls(CallRegistry &calls) {
    registerApplicationCalls(calls);
    registerAccountCalls(calls);
    registerPairingCalls(calls);
    registerPreferenceCalls(calls);
    registerToolCalls(calls);
    registerSecretCalls(calls);
    registerSearchCalls(calls);
    registerFolderCalls(calls);
    registerEventLogCalls(calls);
    registerMessageCalls(calls);
    registerSyncCalls(calls);
    registerAuditCalls(calls);
    registerReportCalls(calls);
    registerVcardCalls(calls);
    registerExchangeCalls(calls);
    registerBackupCalls(calls);
}

} // namespace tvmcore
