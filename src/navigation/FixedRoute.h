#pragma once

#include "navigation/AppRoute.h"

#include <algorithm>
#include <cstddef>

// A text fixed at compile time, usable as a template argument.
template <std::size_t N> struct RouteLiteral {
    constexpr RouteLiteral(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

// A route without fields: its class name and location are fixed.
template <RouteLiteral Name, RouteLiteral Path, bool SignIn = true>
class FixedRoute final : public AppRoute {
public:
    QString className() const override { return QString::fromLatin1(Name.chars); }
    Location uri() const override {
        static const Location location = Location::parse(QString::fromLatin1(Path.chars));
        return location;
    }
    bool requiresSignIn() const override { return SignIn; }
};
