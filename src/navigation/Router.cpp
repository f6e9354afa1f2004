/*
 * Turns requests for a location into the shown state. Requests share one pending slot, where a
 * later one replaces an earlier one, and a queued call empties it through applyPending(). That
 * step may first put the leave question, during which the slot keeps filling, and the answer then
 * drops or applies what it holds. apply() resolves the location, stores the state and only then
 * tells the listeners.
 */
#include "navigation/Router.h"

#include "navigation/RouteMatcher.h"

#include "model/Detached.h"

#include <QPointer>

Router::Router(Redirect redirect, QObject *parent)
    : QObject(parent), _redirect(std::move(redirect)) {
    // Until the first navigation the state counts as unmatched, so location() answers the
    // requested text, "/".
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
    // With a parent matched at "/a" and the shown location "/a/b?edit=1&q=x", the result is
    // "/a?q=x".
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
    // One queued call is enough for several requests, as it reads the slot only when it runs.
    if (_scheduled)
        return;
    _scheduled = true;
    QMetaObject::invokeMethod(this, &Router::applyPending, Qt::QueuedConnection);
}

void Router::flush() {
    // The call already queued still comes later; it finds the slot empty and returns.
    if (_pending)
        applyPending();
}

void Router::applyPending() {
    _scheduled = false;
    if (!_pending)
        return;
    // The question is open: its answer decides about the latest request.
    if (_asking)
        return;
    // The requested text is compared before any redirect has run. A refresh asks for the shown
    // location and so passes without the question.
    if (_hasState && _pending->location != _state.location() && needsAsking()) {
        ask([this](bool leave) {
            // Kept: the page stays, and so does what was typed in it (unless
            // what needed asking went meanwhile, as at a sign-out).
            if (!_pending)
                return;
            if (!leave && needsAsking())
                _pending.reset();
            else
                apply(*std::exchange(_pending, std::nullopt));
        });
        return;
    }
    // The slot is emptied before apply() emits its signals, so a request made by a listener stays
    // pending.
    apply(*std::exchange(_pending, std::nullopt));
}

void Router::apply(const Pending &pending) {
    RouterState next = resolve(pending);
    // Compared before the old state is overwritten; the first navigation counts as a move even to
    // "/".
    const bool moved = !_hasState || next.location() != _state.location();
    _state = std::move(next);
    _hasState = true;
    emit stateChanged();
    if (moved)
        emit locationChanged(_state.location());
}

bool Router::needsAsking() const {
    return _leaveGuard.needsAsking && _leaveGuard.ask && _leaveGuard.needsAsking();
}

void Router::whenLeaving(std::function<void()> then) {
    if (!needsAsking()) {
        then();
        return;
    }
    ask([then = std::move(then)](bool leave) {
        if (leave)
            then();
    });
}

void Router::ask(std::function<void(bool)> answered) {
    // One question at a time: a road taken while it is open waits for it.
    if (_asking)
        return;
    _asking = true;
    detached(this, askAndAnswer(std::move(answered)), QStringLiteral("ask before leaving a page"));
}

QCoro::Task<void> Router::askAndAnswer(std::function<void(bool)> answered) {
    // The router may be destroyed while the question is open, so no member is touched after the
    // wait until this is checked.
    QPointer<Router> self(this);
    bool leave = false;
    try {
        const bool answer = co_await _leaveGuard.ask();
        leave = answer;
    } catch (...) {
        // A question that fails counts as a refusal to leave.
        leave = false;
    }
    if (!self)
        co_return;
    // Cleared before the answer is handed on, since applyPending() does nothing while it is set.
    _asking = false;
    answered(leave);
    // A navigation asked for while the question was open.
    if (_pending && !_scheduled)
        applyPending();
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
        // Five redirects are followed and a sixth ends here. A redirect that keeps answering its
        // own target runs into this too, so it must answer none once the location is settled.
        if (++redirects > redirectLimit)
            return RouteMatcher::notFound(target, QStringLiteral("too many redirects"));
        target = *next;
        location = Location::tryParse(target);
        if (!location)
            return RouteMatcher::notFound(target, QStringLiteral("not a valid location"));
    }
    return RouteMatcher::match(*location);
}
