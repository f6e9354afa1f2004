#pragma once

namespace tvmcore {

class CallRegistry;

// The account's system messages and the stream of their counts.
void registerMessageCalls(CallRegistry &calls);

} // namespace tvmcore
