#pragma once

namespace tvmcore {

class CallRegistry;

// Reading the account's audit log.
void registerAuditCalls(CallRegistry &calls);

} // namespace tvmcore
