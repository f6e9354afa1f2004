#pragma once

#include "model/ports/AnimatedListState.h"
#include "model/ports/ListKey.h"

#include <QHash>

// Which animated list is mounted under each list key. A list attaches itself
// when it is built and detaches when it goes; model code asks for the state
// and does nothing when no list is mounted.
class ListKeyRegistry {
public:
    static ListKeyRegistry &global();

    // The newest list wins: a rebuilt list may attach before the old one goes.
    void attach(ListKey key, AnimatedListState *state);
    // Detaches the state only when it is still the one attached to the key.
    void detach(ListKey key, AnimatedListState *state);

    // The mounted list, or nullptr.
    AnimatedListState *state(ListKey key) const { return _states.value(key, nullptr); }

private:
    QHash<ListKey, AnimatedListState *> _states;
};
