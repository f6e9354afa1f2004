#pragma once

namespace tvmcore {

class CallRegistry;

// The search index, the counts, contact avatars and time travel.
void registerSearchCalls(CallRegistry &calls);

} // namespace tvmcore
