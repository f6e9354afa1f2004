#pragma once

#include "ffi/api/types/StatusReport.h"

#include <optional>
#include <vector>

namespace tvmcore {

class AccountSession;

// How far this device and each server have got, side by side. Each row's
// commit is a hash of the records known for it (per device, the last
// sequence of that part of the account): both sides show the same text
// exactly when they hold the same records. Rows: the account's identity
// (its public key), the account as a whole (folders, name, devices), the
// devices with logs, the stored files, and each folder.
class SyncStatusReader {
public:
    explicit SyncStatusReader(AccountSession &session) : _session(session) {}

    SyncStatus local() const;
    // Throws SyncError when the server cannot be read in time or holds no
    // data of the account yet.
    SyncStatus server(const QString &url) const;
    // Every server when `servers` is absent. A server that cannot be read
    // is left out; one that holds nothing of the account yet (never synced)
    // is reported with an empty side: no root, no folders, and the commits
    // of no records, so every part reads as out of sync.
    StatusReport report(const std::optional<std::vector<Origin>> &servers) const;

private:
    // The server's side, or nothing when it holds no data of the account.
    std::optional<SyncStatus> read(const QString &url) const;

    AccountSession &_session;
};

} // namespace tvmcore
