#pragma once

#include "ffi/api/types/SecretType.h"

#include <QString>

#include <optional>

// The application's numeric ids (1 to 15) and stable names ("login",
// "note" ...) of the secret types; routes and preferences use them.
class SecretTypeConvert {
public:
    static int toSecretTypeId(SecretType type);
    static QString toSecretTypeName(SecretType type);
};

// Throw std::invalid_argument for an id or a name of no type.
SecretType fromSecretTypeId(qint64 id);
SecretType fromSecretTypeName(const QString &name);
// Nothing for a name of no type (names from outside, such as a route path).
std::optional<SecretType> maybeFromSecretTypeName(const QString &name);
