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
    if (!queue)
        queue = std::make_shared<TransferQueue>();
    return queue;
}

bool SyncSessions::untidied(const AccountSession &session, const QString &url) {
    SessionRegistry &r = sessionRegistry();
    const std::lock_guard lock(r.mutex);
    const auto found = r.tidied.find(&session);
    return found == r.tidied.end() || !found->second.contains(url);
}

void SyncSessions::tidied(const AccountSession &session, const QString &url) {
    SessionRegistry &r = sessionRegistry();
    const std::lock_guard lock(r.mutex);
    r.tidied[&session].insert(url);
}

void SyncSessions::drop(const AccountSession &session) {
    std::shared_ptr<TransferQueue> queue;
    {
        SessionRegistry &r = sessionRegistry();
        const std::lock_guard lock(r.mutex);
        r.tidied.erase(&session);
        const auto found = r.transfers.find(&session);
        if (found == r.transfers.end())
            return;
        queue = std::move(found->second);
        r.transfers.erase(found);
    }
    queue->stop();
}

} // namespace tvmcore
