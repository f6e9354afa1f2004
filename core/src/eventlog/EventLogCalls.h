#pragma once

namespace tvmcore {

class CallRegistry;

// A folder's event log: its root commit and its events.
void registerEventLogCalls(CallRegistry &calls);

} // namespace tvmcore
