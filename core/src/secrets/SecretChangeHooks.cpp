#include "secrets/SecretChangeHooks.h"

#include <map>

namespace tvmcore {
namespace {

struct HookRegistry {
    std::mutex mutex;
    std::map<int, SecretChangeHooks::Listener> listeners;
    int next = 1;
};

HookRegistry &hookRegistry() {
    static HookRegistry r;
    return r;
}

} // namespace

int SecretChangeHooks::add(Listener listener) {
    HookRegistry &r = hookRegistry();
    std::lock_guard lock(r.mutex);
    const int token = r.next++;
    r.listeners.emplace(token, std::move(listener));
    return token;
}

void SecretChangeHooks::remove(int token) {
    HookRegistry &r = hookRegistry();
    std::lock_guard lock(r.mutex);
    r.listeners.erase(token);
}

void SecretChangeHooks::notify(AccountSession &session, const SecretChange &change) {
    std::vector<Listener> listeners;
    {
        HookRegistry &r = hookRegistry();
        std::lock_guard lock(r.mutex);
        for (const auto &[token, listener] : r.listeners)
            listeners.push_back(listener);
    }
    // The change is committed whatever a listener does.
    for (const Listener &listener : listeners) {
        try {
            listener(session, change);
        } catch (...) {
        }
    }
}

} // namespace tvmcore
