#pragma once

#include "navigation/Location.h"
#include "navigation/RouteNode.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// One entry of a match: a node of the route tree and the part of the
// location it matched (shells and branches match nothing of their own).
struct MatchedRoute {
    const RouteNode *node = nullptr;
    QString matchedLocation; // the encoded path up to and including this node
};

// What the router shows: the location, the matched entries from the top of
// the tree down to the deepest route, and the path parameters (a deeper
// parameter of the same name wins). Without a match `notFound` tells why.
struct RouterState {
    Location uri;
    QString requested; // the text asked for, shown when nothing matched
    std::vector<MatchedRoute> matches;
    QHash<QString, QString> pathParameters;
    std::optional<QString> notFound;

    QString location() const { return notFound ? requested : uri.toString(); }
    bool isMatched() const { return !notFound.has_value(); }
    // The deepest route, or null when nothing matched.
    const RouteNode *leaf() const;
    // The deepest route's name ("folder/view-secret"); empty when it has none.
    QString name() const;
    // The index of the route whose page lies under the top page in the same
    // navigator, or none when the top page is alone there.
    std::optional<std::size_t> parentIndex() const;
};
