#pragma once

#include "ffi/api/types/SyncResult.h"

#include <QString>

#include <memory>
#include <optional>

namespace tvmcore {

class AccountSession;
class TransferQueue;

// What the sync keeps beside a signed-in session while it lasts: its file
// transfers, the servers whose log folder it has tidied, and the error each
// server's last sync told the application. Dropped,
// transfers stopped, when the session signs out.
class SyncSessions {
public:
    static std::shared_ptr<TransferQueue> transfers(const AccountSession &session);
    // Whether this session has yet to tidy its log folder on the server at
    // `url`; done once per sign-in, since it lists the whole folder.
    static bool untidied(const AccountSession &session, const QString &url);
    static void tidied(const AccountSession &session, const QString &url);
    // The error the last sync of the server at `url` that reached the
    // application (a sync asked for, or one told by the change feed) said;
    // none when that one went through.
    static std::optional<QString> toldError(const AccountSession &session, const QString &url);
    static void told(const AccountSession &session, const SyncResult &result);
    static void drop(const AccountSession &session);
};

} // namespace tvmcore
