#pragma once

#include "ffi/api/types/SyncResult.h"
#include "sync/SyncState.h"

#include <QString>

#include <chrono>
#include <vector>

namespace tvmcore {

class AccountSession;

// Syncs a signed-in account with its servers, on the account's strand.
// Each server is reached on a thread of its own and given up after the
// time limit without holding up the others: first the records other
// devices wrote since the last sync are read, checked and applied (renewed
// keys among them adopted), then this device's new records are written to
// every server read to its end, sealed with the keys that stand. A server
// that fails, or a record that does not verify, is that server's `err`
// with a sentence; nothing else changes and the next sync tries again.
class SyncEngine {
public:
    explicit SyncEngine(AccountSession &session) : _session(session) {}

    // How long one server may take for one step; tests shorten it.
    static std::chrono::milliseconds timeLimit();
    static void setTimeLimit(std::chrono::milliseconds limit);

    // Every server; no servers gives an empty result. With `includeFiles`
    // the stored files each side lacks are queued for transfer.
    SyncResult syncAll(bool includeFiles);
    // The one server whose address is `url`; throws AccountError when the
    // account has none.
    SyncResult syncServer(const QString &url, bool includeFiles);

    // Checks that a new server can be used (its folder can be made and
    // written), starts this device's log when it is the first, and stores it.
    void addServer(const Origin &origin);

    // While the settled history has this device revoked, every sync ends
    // with this sentence for every server and nothing is written; the logs
    // are still read, and should they show the revocation not to count
    // (its writer revoked before it), the device syncs again.
    static QString revokedMessage();
    // A server's result when a log waits at a record whose clock is too far
    // ahead of this computer's (SyncRecord::kMaxClockAheadMs); the rest of
    // the sync goes on.
    static QString clockAheadMessage();
    bool isRevoked() const;
    // Whether the current keys must be renewed before this device writes:
    // a revoked device made them or holds a share of them.
    bool renewalOwed() const;
    void removeServer(const Origin &origin, bool deleteAccountData);
    // This device's records go out only when every server was read and
    // applied without an error: a device's first sync after a pairing,
    // which must leave nothing of it on a server should the pairing fail.
    void pushOnlyAfterCleanReads() { _onlyAfterCleanReads = true; }

private:
    SyncResult run(const std::vector<SyncState::Server> &servers, bool includeFiles);
    void queueFiles(const SyncState::Server &server);
    // The membership settled again from what is kept here, with no record
    // read: for what this device learnt while it pushed.
    void settleAgain();
    // Checks proofs of logs with two chains read from a server (file name
    // and bytes): each that holds marks its device's log cut there and is
    // kept to be published on every server. True when one held.
    bool weighProofs(const std::vector<std::pair<QString, QByteArray>> &proofs);

    AccountSession &_session;
    bool _onlyAfterCleanReads = false;
};

} // namespace tvmcore
