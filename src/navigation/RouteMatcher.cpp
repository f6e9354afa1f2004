/*
 * Walks the route tree depth first along the segments of a path and collects the chain of entries
 * that uses them all up. matchLevel() picks candidates, matchRoute() consumes segments and goes on
 * to the children, and matchShell() passes the same position on to its branches. Results are
 * written to the shared Search only while unwinding from a full match, so an abandoned candidate
 * leaves nothing to undo.
 */
#include "navigation/RouteMatcher.h"

#include "navigation/RouteTree.h"

namespace {

struct Search {
    const QStringList &segments;
    std::vector<MatchedRoute> found; // deepest first while unwinding
    QHash<QString, QString> parameters;
};

// The path up to and including a route: for "/folders/A/view/B" the list route gets "/folders/A"
// and its child the whole.
QString encodedPath(const QStringList &segments, qsizetype count) {
    return Location(segments.first(count)).path();
}

bool matchLevel(const std::vector<RouteNode> &children, qsizetype position, Search &search);

// The route's own segments from `position`; answers where it stops, or -1.
qsizetype consume(const RouteNode &node, qsizetype position, Search &search,
                  QHash<QString, QString> &bound) {
    // Bindings made before a mismatch stay in `bound`, which the caller then discards.
    for (const QString &part : node.pattern) {
        if (position >= search.segments.size())
            return -1;
        const QString &segment = search.segments.at(position);
        if (part.startsWith(u':'))
            bound.insert(part.mid(1), segment);
        else if (part != segment)
            return -1;
        ++position;
    }
    return position;
}

bool matchRoute(const RouteNode &node, qsizetype position, Search &search) {
    // Routes at the top of a branch are absolute: shells consume nothing,
    // so they always start at the beginning of the path.
    QHash<QString, QString> bound;
    const qsizetype end = consume(node, position, search, bound);
    if (end < 0)
        return false;
    // Segments left over must be used up by the children; when none are left, the children are not
    // tried.
    if (end != search.segments.size() && !matchLevel(node.children, end, search))
        return false;
    // Unwinding from the deepest entry: a parameter bound deeper stays.
    for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
        if (!search.parameters.contains(it.key()))
            search.parameters.insert(it.key(), it.value());
    }
    search.found.push_back({&node, encodedPath(search.segments, end)});
    return true;
}

bool matchShell(const RouteNode &shell, qsizetype position, Search &search) {
    for (const RouteNode &branch : shell.children) {
        if (matchLevel(branch.children, position, search)) {
            // Branch before shell, because the list is reversed at the end: the state then reads
            // shell, branch, route.
            search.found.push_back({&branch, {}});
            search.found.push_back({&shell, {}});
            return true;
        }
    }
    return false;
}

// Shells come between the two groups of routes. In "/accounts/new" the literal "new" wins over
// ":address".
bool matchLevel(const std::vector<RouteNode> &children, qsizetype position, Search &search) {
    for (const RouteNode &child : children) {
        if (child.isRoute() && child.startsLiteral && matchRoute(child, position, search))
            return true;
    }
    for (const RouteNode &child : children) {
        if (child.isShell() && matchShell(child, position, search))
            return true;
    }
    for (const RouteNode &child : children) {
        if (child.isRoute() && !child.startsLiteral && matchRoute(child, position, search))
            return true;
    }
    return false;
}

} // namespace

RouterState RouteMatcher::match(const Location &location) {
    Search search{location.segments(), {}, {}};
    if (!matchLevel(RouteTree::root().children, 0, search))
        return notFound(location.toString(), QStringLiteral("no route matches"));
    RouterState state;
    state.uri = location;
    state.requested = location.toString();
    // Turns the order round to outermost first. The entries point into the static route tree, so
    // they stay valid after the search.
    state.matches.assign(search.found.rbegin(), search.found.rend());
    state.pathParameters = std::move(search.parameters);
    return state;
}

RouterState RouteMatcher::notFound(const QString &requested, const QString &why) {
    RouterState state;
    state.requested = requested;
    // Text that cannot be parsed leaves uri at its default; `requested` still holds it.
    if (const std::optional<Location> location = Location::tryParse(requested))
        state.uri = *location;
    state.notFound = why;
    return state;
}
