#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/SecretType.h"
#include "ffi/api/vcard/Kind.h"
#include "model/ports/RouteMatch.h"
#include "navigation/Location.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The address of one screen of the route table. Every route is an immutable
// value: its fields are set by its constructor. Screens, drawer entries,
// dialogs and the application model build routes instead of writing
// location texts by hand.
class AppRoute {
public:
    virtual ~AppRoute() = default;

    // The route's class name ("FolderRoute"); also its name in a RouteMatch.
    virtual QString className() const = 0;
    virtual Location uri() const = 0;
    // Whether the route is a screen of a signed-in account.
    virtual bool requiresSignIn() const { return true; }
    // The values that the route's path carries, by parameter name.
    virtual QHash<QString, QString> parameters() const { return {}; }

    // True when the location's first path segment equals the route's.
    virtual bool isSelected(const Location &location) const;
    bool isSelected(const QString &location) const;

    // Navigates to the route's location.
    void go() const;
    // The route as a link that other programs open, for the account.
    QString appLink(const AccountInfo &account) const;
    // The new-secret location of a type under this route, keeping the
    // route's query; the kind (of a contact) goes into "contactType".
    // Throws std::invalid_argument for a type without a location name.
    Location newSecretLocation(SecretType type, std::optional<Kind> contactType = {}) const;
    void goNewMethod(SecretType type, std::optional<Kind> contactType = {}) const;

    // The route as the application model sees it.
    RouteMatch routeMatch() const;

    bool operator==(const AppRoute &other) const {
        return className() == other.className() && uri() == other.uri();
    }

protected:
    AppRoute() = default;
    AppRoute(const AppRoute &) = default;
    AppRoute &operator=(const AppRoute &) = default;

    // True when the first `count` path segments of both are equal.
    bool leadingSegmentsEqual(const Location &location, qsizetype count) const;
};

using AppRoutePtr = std::shared_ptr<const AppRoute>;
