/*
 * Keeps one non-owning pointer per list key, in a process-wide instance created on first use.
 */
#include "model/ListKeyRegistry.h"

ListKeyRegistry &ListKeyRegistry::global() {
    static ListKeyRegistry registry;
    return registry;
}

void ListKeyRegistry::attach(ListKey key, AnimatedListState *state) {
    _states.insert(key, state);
}

void ListKeyRegistry::detach(ListKey key, AnimatedListState *state) {
    // After B replaced A under a key, a late detach of A leaves B mounted.
    if (_states.value(key, nullptr) == state)
        _states.remove(key);
}
