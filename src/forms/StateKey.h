#pragma once

#include <QPointer>

// Reaches a form's state from a host (a dialog's own submit button): the
// key holds the state built with it last, none once it is gone.
template <typename S> class StateKey {
public:
    S *currentState() const { return _state.data(); }
    void attach(S *state) { _state = state; }

private:
    QPointer<S> _state;
};
