#pragma once

#include <QString>

#include <stdexcept>

// A location that names no route of the table.
class RouteParseError : public std::runtime_error {
public:
    explicit RouteParseError(const QString &location)
        : std::runtime_error(
              QStringLiteral("could not parse URI '%1' to a route").arg(location).toStdString()) {}
};
