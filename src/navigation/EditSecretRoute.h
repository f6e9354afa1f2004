#pragma once

#include "navigation/SecretRoute.h"

// A secret under a list, opened in edit mode ("edit=1" after the other
// query items).
class EditSecretRoute : public SecretRoute {
public:
    using SecretRoute::SecretRoute;

    QString className() const override { return QStringLiteral("EditSecretRoute"); }
    Location uri() const override;
};
