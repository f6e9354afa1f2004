#include "search/AccountSearch.h"

#include "account/AccountSession.h"
#include "search/DetachedView.h"
#include "search/SearchIndex.h"
#include "secrets/SecretChangeHooks.h"

#include <mutex>
#include <unordered_map>

namespace tvmcore {
namespace {

struct State {
    std::shared_ptr<SearchIndex> index;
    std::shared_ptr<DetachedView> detached;
};

// Keyed by the session object: sign-out, which every session passes
// through before it is destroyed, removes its entry.
struct SearchRegistry {
    std::mutex mutex;
    std::unordered_map<const AccountSession *, State> sessions;
};

SearchRegistry &searchRegistry() {
    static SearchRegistry r;
    return r;
}

void followChanges() {
    static std::once_flag once;
    std::call_once(once, [] {
        SecretChangeHooks::add([](AccountSession &session, const SecretChange &change) {
            std::shared_ptr<SearchIndex> index;
            {
                SearchRegistry &r = searchRegistry();
                std::lock_guard lock(r.mutex);
                const auto found = r.sessions.find(&session);
                if (found != r.sessions.end())
                    index = found->second.index;
            }
            // A session whose index is not built yet reads the change from
            // the database when it is.
            if (index)
                index->apply(change);
        });
    });
}

} // namespace

std::shared_ptr<SearchIndex> AccountSearch::index(const AccountSession &session) {
    followChanges();
    SearchRegistry &r = searchRegistry();
    {
        std::lock_guard lock(r.mutex);
        const auto found = r.sessions.find(&session);
        if (found != r.sessions.end() && found->second.index)
            return found->second.index;
    }
    // Built outside the lock: other accounts' calls need not wait for it.
    // A session's calls run one at a time, so no second build races this.
    std::shared_ptr<SearchIndex> built = SearchIndex::build(session);
    std::lock_guard lock(r.mutex);
    if (!session.isSignedIn())
        return built;
    State &state = r.sessions[&session];
    if (!state.index)
        state.index = std::move(built);
    return state.index;
}

void AccountSearch::drop(const AccountSession &session) {
    State dropped;
    {
        SearchRegistry &r = searchRegistry();
        std::lock_guard lock(r.mutex);
        const auto found = r.sessions.find(&session);
        if (found == r.sessions.end())
            return;
        dropped = std::move(found->second);
        r.sessions.erase(found);
    }
    // Destroyed here, outside the lock, unless a call still holds them.
}

void AccountSearch::folderRemoved(const AccountSession &session, const QUuid &folderId) {
    std::shared_ptr<SearchIndex> index;
    {
        SearchRegistry &r = searchRegistry();
        std::lock_guard lock(r.mutex);
        const auto found = r.sessions.find(&session);
        if (found != r.sessions.end())
            index = found->second.index;
    }
    if (index)
        index->removeFolder(folderId);
}

void AccountSearch::openDetached(const AccountSession &session,
                                 std::shared_ptr<DetachedView> view) {
    std::shared_ptr<DetachedView> previous;
    SearchRegistry &r = searchRegistry();
    std::lock_guard lock(r.mutex);
    if (!session.isSignedIn())
        return;
    previous = std::exchange(r.sessions[&session].detached, std::move(view));
}

std::shared_ptr<DetachedView> AccountSearch::detached(const AccountSession &session) {
    SearchRegistry &r = searchRegistry();
    std::lock_guard lock(r.mutex);
    const auto found = r.sessions.find(&session);
    return found != r.sessions.end() ? found->second.detached : nullptr;
}

void AccountSearch::closeDetached(const AccountSession &session) {
    std::shared_ptr<DetachedView> previous;
    SearchRegistry &r = searchRegistry();
    std::lock_guard lock(r.mutex);
    const auto found = r.sessions.find(&session);
    if (found != r.sessions.end())
        previous = std::exchange(found->second.detached, nullptr);
}

} // namespace tvmcore
