#include "navigation/Router.h"

#include "navigation/RouteMatcher.h"

Router::Router(Redirect redirect, QObject *parent)
    : QObject(parent), _redirect(std::move(redirect)) {
    _state.notFound = QStringLiteral("not started");
    _state.requested = initialLocation;
}

Router::~Router() = default;

void Router::go(const QString &location) {
    request({location, true});
}

void Router::refresh() {
    request({_state.location(), true});
}

std::optional<Location> Router::popLocation() const {
    const std::optional<std::size_t> parent = _state.parentIndex();
    if (!parent)
        return std::nullopt;
    const std::optional<Location> path =
        Location::tryParse(_state.matches.at(*parent).matchedLocation);
    if (!path)
        return std::nullopt;
    return path->withQuery(
        _state.uri.withoutQueryKeys({QStringLiteral("edit"), QStringLiteral("contactType")})
            .query());
}

void Router::pop() {
    if (const std::optional<Location> target = popLocation())
        request({target->toString(), false});
}

bool Router::canPop() const {
    return popLocation().has_value();
}

void Router::start() {
    if (!_hasState && !_pending)
        go(initialLocation);
}

void Router::request(Pending pending) {
    _pending = std::move(pending);
    if (_scheduled)
        return;
    _scheduled = true;
    QMetaObject::invokeMethod(this, &Router::applyPending, Qt::QueuedConnection);
}

void Router::flush() {
    if (_pending)
        applyPending();
}

void Router::applyPending() {
    _scheduled = false;
    if (!_pending)
        return;
    const Pending pending = *std::exchange(_pending, std::nullopt);
    RouterState next = resolve(pending);
    const bool moved = !_hasState || next.location() != _state.location();
    _state = std::move(next);
    _hasState = true;
    emit stateChanged();
    if (moved)
        emit locationChanged(_state.location());
}

RouterState Router::resolve(const Pending &pending) {
    QString target = pending.location;
    std::optional<Location> location = Location::tryParse(target);
    if (!location)
        return RouteMatcher::notFound(target, QStringLiteral("not a valid location"));
    int redirects = 0;
    while (pending.redirect && _redirect) {
        const std::optional<QString> next = _redirect(target, *location);
        if (!next)
            break;
        if (++redirects > redirectLimit)
            return RouteMatcher::notFound(target, QStringLiteral("too many redirects"));
        target = *next;
        location = Location::tryParse(target);
        if (!location)
            return RouteMatcher::notFound(target, QStringLiteral("not a valid location"));
    }
    return RouteMatcher::match(*location);
}
