#pragma once

#include "navigation/AppRoute.h"

// The route object of a location. With preferContext a secret's location
// under a list answers the list's route. Throws RouteParseError for a
// location of no known form, for a known form that lacks a segment it reads,
// for an id segment that is no UUID, and for a text that is no valid
// location at all.
AppRoutePtr parseLocation(const QString &location, bool preferContext = false);

// The location of the list a secret's location lies under, "/" where the
// location is of no known form.
QString listLocationOf(const QString &location);
