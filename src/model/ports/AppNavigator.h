#pragma once

#include "model/ports/RouteMatch.h"

#include <QString>

// The router as the model sees it. The router implements it; model code and
// tests never depend on the widgets behind it.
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
};
