#pragma once

#include "navigation/RouterState.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The application's one router: it turns a location into the state that the
// root navigator shows. Navigation is asked for with go() and happens on the
// next turn of the event loop, so a control may navigate away from its own
// page; several requests within one turn end at the last. Before every
// navigation the redirect runs; a chain of more than redirectLimit
// redirects ends on the not-found page. A navigation that leaves the shown
// location asks the leave guard first when it needs asking (a changed edit
// is open): the one place where every road out of an edit is questioned.
class Router : public QObject {
    Q_OBJECT
public:
    static constexpr int redirectLimit = 5;
    static inline const QString initialLocation = QStringLiteral("/");

    // Answers the location to go to instead, or none; given the requested
    // text and its location.
    using Redirect = std::function<std::optional<QString>(const QString &, const Location &)>;

    // Whether the shown page holds what leaving it would lose, and the
    // question: true to leave.
    struct LeaveGuard {
        std::function<bool()> needsAsking;
        std::function<QCoro::Task<bool>()> ask;
    };

    explicit Router(Redirect redirect, QObject *parent = nullptr);
    ~Router() override;

    void go(const QString &location);
    // Runs the redirect for the current location again and shows it anew.
    void refresh();
    // Goes back to the page under the top one in its navigator, without the
    // redirect: the parent's location with the current query, less "edit"
    // and "contactType". Nothing when the top page is alone.
    void pop();
    bool canPop() const;
    // The location pop() goes to, when there is one.
    std::optional<Location> popLocation() const;

    // Navigates to the initial location unless a navigation happened already.
    void start();
    bool hasState() const { return _hasState; }
    const RouterState &state() const { return _state; }
    QString location() const { return _state.location(); }

    // Applies a pending navigation now instead of on the next turn.
    void flush();

    void setLeaveGuard(LeaveGuard guard) { _leaveGuard = std::move(guard); }
    // Whether the leave question is open: asked, its answer not handed on
    // yet (that comes a turn of the event loop after its dialog closed).
    // A road taken meanwhile is decided by that answer.
    bool isAsking() const { return _asking; }
    // Runs `then` once the shown page may be left: at once when nothing
    // needs asking, else when the person chose to leave. For a navigation
    // that changes more than the location (selections, the editor's mode)
    // before it goes.
    void whenLeaving(std::function<void()> then);
    // Whether leaving the shown page needs the question now.
    bool needsAsking() const;

signals:
    // After every navigation, the same location shown anew included.
    void stateChanged();
    void locationChanged(const QString &location);

private:
    struct Pending {
        QString location;
        bool redirect = true;
    };
    void request(Pending pending);
    void applyPending();
    void apply(const Pending &pending);
    RouterState resolve(const Pending &pending);
    void ask(std::function<void(bool)> answered);
    QCoro::Task<void> askAndAnswer(std::function<void(bool)> answered);

    Redirect _redirect;
    std::optional<Pending> _pending;
    bool _scheduled = false;
    bool _asking = false;
    LeaveGuard _leaveGuard;
    bool _hasState = false;
    RouterState _state;
};
