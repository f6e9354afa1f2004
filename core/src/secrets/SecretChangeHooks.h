#pragma once

#include "secrets/SecretChange.h"

#include <functional>

namespace tvmcore {

class AccountSession;

// Tells listeners of every secret change once it is committed. Listeners
// run on the account's strand, one change at a time and in commit order;
// a listener's throw is ignored, and a listener must not block for long.
class SecretChangeHooks {
public:
    using Listener = std::function<void(AccountSession &session, const SecretChange &change)>;

    // Returns a token for remove().
    static int add(Listener listener);
    static void remove(int token);

    static void notify(AccountSession &session, const SecretChange &change);
};

} // namespace tvmcore
