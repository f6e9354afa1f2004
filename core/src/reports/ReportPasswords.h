#pragma once

#include "ffi/api/types/Secret.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tvmcore {

// The passwords of one secret that the security report judges: the secret's
// own password when it is a login or a password, then every custom field
// holding a login or a password, depth first. Empty passwords are left out.
class ReportPasswords {
public:
    struct Found {
        std::optional<QString> fieldId; // absent: the secret's own password
        const QString *password = nullptr;
        // What a person might build the password from: the label, the
        // login's user name and its site's host.
        QStringList userInputs;
    };

    static void forEach(const QString &label, const Secret &secret,
                        const std::function<void(const Found &)> &visit);
    // The password of one row, when the secret still holds it.
    static std::optional<Found> find(const QString &label, const Secret &secret,
                                     const std::optional<QString> &fieldId);
};

} // namespace tvmcore
