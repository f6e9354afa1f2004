#pragma once

#include "navigation/RouterState.h"

// What a screen or shell is built from: the router's state and the entry of
// the match it stands for.
struct ScreenContext {
    const RouterState &state;
    const MatchedRoute &match;

    const RouteNode &node() const { return *match.node; }
    QString parameter(const QString &name) const { return state.pathParameters.value(name); }
};
