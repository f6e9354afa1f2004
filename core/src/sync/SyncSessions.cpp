/*
 * Keeps per-session state for the sync in one process-wide registry, keyed by the session object's
 * address and guarded by a single mutex. Entries appear on first use and last until drop() removes
 * them. The address is the whole key, so drop() has to run before the session is destroyed, or a
 * later session at the same address would inherit its entries.
 */
#include "sync/SyncSessions.h"

#include "sync/TransferQueue.h"

#include <map>
#include <mutex>
#include <set>

namespace tvmcore {
namespace {

struct SessionRegistry {
    std::mutex mutex;
    std::map<const AccountSession *, std::shared_ptr<TransferQueue>> transfers;
    std::map<const AccountSession *, std::set<QString>> tidied;
    std::map<const AccountSession *, std::map<QString, QString>> told;
};

SessionRegistry &sessionRegistry() {
    static SessionRegistry instance;
    return instance;
}

} // namespace

std::shared_ptr<TransferQueue> SyncSessions::transfers(const AccountSession &session) {
    SessionRegistry &r = sessionRegistry();
    const std::lock_guard lock(r.mutex);
    std::shared_ptr<TransferQueue> &queue = r.transfers[&session];
    // operator[] has just inserted a null pointer for a new session; filling it under the lock
    // gives concurrent first callers the same queue.
    if (!queue)
        queue = std::make_shared<TransferQueue>();
    return queue;
}

bool SyncSessions::untidied(const AccountSession &session, const QString &url) {
    SessionRegistry &r = sessionRegistry();
    const std::lock_guard lock(r.mutex);
    const auto found = r.tidied.find(&session);
    // Asking marks nothing: the answer stays true until tidied() is called for this url.
    return found == r.tidied.end() || !found->second.contains(url);
}

void SyncSessions::tidied(const AccountSession &session, const QString &url) {
    SessionRegistry &r = sessionRegistry();
    const std::lock_guard lock(r.mutex);
    r.tidied[&session].insert(url);
}

std::optional<QString> SyncSessions::toldError(const AccountSession &session, const QString &url) {
    SessionRegistry &r = sessionRegistry();
    const std::lock_guard lock(r.mutex);
    const auto found = r.told.find(&session);
    if (found == r.told.end())
        return std::nullopt;
    const auto error = found->second.find(url);
    if (error == found->second.end())
        return std::nullopt;
    return error->second;
}

void SyncSessions::told(const AccountSession &session, const SyncResult &result) {
    SessionRegistry &r = sessionRegistry();
    const std::lock_guard lock(r.mutex);
    // Servers absent from `result` keep what they had: with errors for A and B, a result holding
    // only a success for A leaves B's.
    std::map<QString, QString> &errors = r.told[&session];
    for (const RemoteResult &remote : result.remotes) {
        if (const auto *failed = remote.result.as<RemoteResultValue_Err>())
            errors.insert_or_assign(remote.origin.url, failed->field0);
        else
            errors.erase(remote.origin.url);
    }
}

void SyncSessions::drop(const AccountSession &session) {
    std::shared_ptr<TransferQueue> queue;
    {
        SessionRegistry &r = sessionRegistry();
        const std::lock_guard lock(r.mutex);
        r.tidied.erase(&session);
        r.told.erase(&session);
        const auto found = r.transfers.find(&session);
        if (found == r.transfers.end())
            return;
        queue = std::move(found->second);
        r.transfers.erase(found);
    }
    // Runs after the lock is released, so other sessions' calls don't wait for the stop; the local
    // pointer keeps the queue alive meanwhile.
    queue->stop();
}

} // namespace tvmcore
