/*
 * Gives a list of secrets its class name and location from template arguments.
 */
#pragma once

#include "navigation/FixedRoute.h"
#include "navigation/ViewSecretRoute.h"

// A list of secrets at a fixed location.
template <RouteLiteral Name, RouteLiteral Path>
class FixedListRoute final : public ViewSecretRoute {
public:
    QString className() const override { return QString::fromLatin1(Name.chars); }
    Location uri() const override {
        // Parsed once, at the first call, so a malformed Path throws at run time.
        static const Location location = Location::parse(QString::fromLatin1(Path.chars));
        return location;
    }
};
