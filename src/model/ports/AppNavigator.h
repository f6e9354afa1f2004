#pragma once

#include "model/ports/RouteMatch.h"

#include <QString>

#include <stdexcept>

class QObject;

// The router as the model sees it. The router implements it; model code and
// tests never depend on the widgets behind it. The router attaches its
// navigator when the window's main navigator is built; the static members
// forward to that one.
class AppNavigator {
public:
    virtual ~AppNavigator() = default;

    // True once the root navigator exists, that is once the first screen has
    // been built; until then nothing can be shown.
    virtual bool ready() const = 0;

    // Navigates to a location ("/all-secrets", "/error" ...).
    virtual void go(const QString &location) = 0;

    // The current location URI.
    virtual QString location() const = 0;

    // The route of the table for an absolute location. With preferContext a
    // secret's address under a list answers that list's route. Throws
    // RouteParseError for a location that is no route.
    virtual RouteMatch parseLocation(const QString &location, bool preferContext = false) const = 0;

    // Closes every open dialog of the root navigator.
    virtual void dismissAllDialogs() = 0;

    // Closes the navigation drawer when it is open.
    virtual void closeDrawer() = 0;

    // Opens the modal navigation drawer of the page shown, when the window is
    // narrow enough to have one and an account is signed in; otherwise does
    // nothing (a wide window docks the drawer).
    virtual void openDrawer() = 0;

    // Navigates as the drawer does: the signed-in user's open secret leaves
    // its mode, list selections and the search text are cleared, a folder
    // route selects its folder; then the drawer closes and the router goes
    // to the location. Throws RouteParseError for a location that is no route.
    virtual void navigate(const QString &location) = 0;

    // The navigator the router attached; null before.
    static AppNavigator *attached() { return _attached; }
    static void attach(AppNavigator *navigator) { _attached = navigator; }

    // The attached navigator's operations, for code without one at hand.
    // context is the widget (or object) asking; the one window has one
    // navigator, so it decides nothing yet. Each throws std::logic_error
    // before a navigator is attached.
    static void navigate(const QObject *context, const QString &location) {
        Q_UNUSED(context)
        current().navigate(location);
    }
    static void closeDrawer(const QObject *context) {
        Q_UNUSED(context)
        current().closeDrawer();
    }
    static void openDrawer(const QObject *context) {
        Q_UNUSED(context)
        current().openDrawer();
    }
    static void dismissAllDialogs(const QObject *context) {
        Q_UNUSED(context)
        current().dismissAllDialogs();
    }
    static AppNavigator &current() {
        if (!_attached)
            throw std::logic_error("no navigator is attached yet");
        return *_attached;
    }

private:
    static inline AppNavigator *_attached = nullptr;
};
