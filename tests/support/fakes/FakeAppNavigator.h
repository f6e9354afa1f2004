/*
 * Keeps the current location and logs of each navigation request in plain fields that a test sets
 * and reads directly.
 */
#pragma once

#include "model/ports/AppNavigator.h"
#include "model/ports/RouteParseError.h"

#include <QHash>
#include <QStringList>

#include <functional>

// Records navigation; parses only the locations it was taught.
class FakeAppNavigator : public AppNavigator {
public:
    bool isReady = true;
    QString currentLocation = QStringLiteral("/");
    QStringList visited;
    int dismissCount = 0;
    int closeDrawerCount = 0;
    int openDrawerCount = 0;
    QStringList navigated;
    QHash<QString, RouteMatch> routes;
    std::function<void(const QString &)> onGo; // runs inside go(), e.g. to throw

    bool ready() const override { return isReady; }
    // The log and the location change before onGo runs, so they keep the new location even if it
    // throws.
    void go(const QString &location) override {
        visited.append(location);
        currentLocation = location;
        if (onGo)
            onGo(location);
    }
    QString location() const override { return currentLocation; }
    // Matches the whole string exactly and ignores the flag.
    RouteMatch parseLocation(const QString &location, bool) const override {
        const auto it = routes.constFind(location);
        if (it == routes.constEnd())
            throw RouteParseError(location);
        return *it;
    }
    void dismissAllDialogs() override { ++dismissCount; }
    void closeDrawer() override { ++closeDrawerCount; }
    void openDrawer() override { ++openDrawerCount; }
    // Goes through go() as well: navigate("/a") adds "/a" to both navigated and visited and
    // triggers onGo.
    void navigate(const QString &location) override {
        navigated.append(location);
        go(location);
    }
};
