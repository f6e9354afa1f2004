/*
 * Reads the deep end of the match: its last entry and the page under it.
 */
#include "navigation/RouterState.h"

const RouteNode *RouterState::leaf() const {
    return matches.empty() ? nullptr : matches.back().node;
}

QString RouterState::name() const {
    const RouteNode *node = leaf();
    return node ? node->name : QString();
}

std::optional<std::size_t> RouterState::parentIndex() const {
    if (matches.size() < 2 || !matches.back().node->isRoute())
        return std::nullopt;
    const std::size_t parent = matches.size() - 2;
    // A shell or branch directly above leaves the top page alone in its navigator.
    if (!matches.at(parent).node->isRoute())
        return std::nullopt;
    return parent;
}
