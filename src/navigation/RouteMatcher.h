#pragma once

#include "navigation/RouterState.h"

// Finds the entries of the route tree that a location's path names. Within
// one level literal routes are tried before routes that start with a
// parameter, each group in declaration order; a partial match that leads
// nowhere is given up for the next candidate.
class RouteMatcher {
public:
    // The state of the location; notFound is set when no route matches.
    static RouterState match(const Location &location);
    // The not-found state of a requested text.
    static RouterState notFound(const QString &requested, const QString &why);
};
