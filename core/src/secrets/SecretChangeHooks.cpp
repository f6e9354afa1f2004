#include "secrets/SecretChangeHooks.h"

#include <map>

namespace tvmcore {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<int, SecretChangeHooks::Listener> listeners;
    int next = 1;
};

Registry &registry() {
    static Registry r;
    return r;
}

} // namespace

int SecretChangeHooks::add(Listener listener) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const int token = r.next++;
    r.listeners.emplace(token, std::move(listener));
    return token;
}

void SecretChangeHooks::remove(int token) {
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.listeners.erase(token);
}

void SecretChangeHooks::notify(AccountSession &session, const SecretChange &change) {
    std::vector<Listener> listeners;
    {
        Registry &r = registry();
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
