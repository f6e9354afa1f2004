#pragma once

namespace tvmcore {

class CallRegistry;

// The account streams that have nothing to tell while the account has no
// servers and no file transfers: change notifications (and the call that
// stops listening to a server) and transfers. They stay open, silent, until
// sign-out or a stop ends them.
void registerIdleStreamCalls(CallRegistry &calls);

} // namespace tvmcore
