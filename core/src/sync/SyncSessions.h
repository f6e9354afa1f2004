#pragma once

#include <QString>

#include <memory>

namespace tvmcore {

class AccountSession;
class TransferQueue;

// What the sync keeps beside a signed-in session while it lasts: its file
// transfers, and the servers whose log folder it has tidied. Dropped,
// transfers stopped, when the session signs out.
class SyncSessions {
public:
    static std::shared_ptr<TransferQueue> transfers(const AccountSession &session);
    // Whether this session has yet to tidy its log folder on the server at
    // `url`; done once per sign-in, since it lists the whole folder.
    static bool untidied(const AccountSession &session, const QString &url);
    static void tidied(const AccountSession &session, const QString &url);
    static void drop(const AccountSession &session);
};

} // namespace tvmcore
