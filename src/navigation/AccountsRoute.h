/*
 * Describes a fixed screen that carries no parameters.
 */
#pragma once

#include "navigation/AppRoute.h"

// The account list of this device.
class AccountsRoute : public AppRoute {
public:
    AccountsRoute() = default;

    QString className() const override { return QStringLiteral("AccountsRoute"); }
    Location uri() const override;
    // Overrides the base's true, because the list is also shown while signed out.
    bool requiresSignIn() const override { return false; }
};
