#pragma once

#include "navigation/RouterState.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The application's one router: it turns a location into the state that the
// root navigator shows. Navigation is asked for with go() and happens on the
// next turn of the event loop, so a control may navigate away from its own
// page; several requests within one turn end at the last. Before every
// navigation the redirect runs; a chain of more than redirectLimit
// redirects ends on the not-found page.
class Router : public QObject {
    Q_OBJECT
public:
    static constexpr int redirectLimit = 5;
    static inline const QString initialLocation = QStringLiteral("/");

    // Answers the location to go to instead, or none; given the requested
    // text and its location.
    using Redirect = std::function<std::optional<QString>(const QString &, const Location &)>;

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
    RouterState resolve(const Pending &pending);

    Redirect _redirect;
    std::optional<Pending> _pending;
    bool _scheduled = false;
    bool _hasState = false;
    RouterState _state;
};
