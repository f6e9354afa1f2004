#pragma once

#include "ffi/api/types/Origin.h"
#include "ffi/api/types/Summary.h"

#include <QUuid>

namespace tvmcore {

class AccountSession;

// Brings back a folder this device lacks (deleted here, or never had) from
// the records a server holds of it, under its own id: the folder as its
// last writer left it and each of its secrets' last versions. Throws
// SyncError or AccountError with a sentence; nothing is kept then.
class FolderRecovery {
public:
    explicit FolderRecovery(AccountSession &session) : _session(session) {}

    Summary recover(const Origin &origin, const QUuid &folderId);

private:
    AccountSession &_session;
};

} // namespace tvmcore
