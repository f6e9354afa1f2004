#pragma once

#include <memory>

namespace tvmcore {

class AccountSession;
class TransferQueue;

// What the sync keeps beside a signed-in session while it lasts: its file
// transfers. Dropped, transfers stopped, when the session signs out.
class SyncSessions {
public:
    static std::shared_ptr<TransferQueue> transfers(const AccountSession &session);
    static void drop(const AccountSession &session);
};

} // namespace tvmcore
