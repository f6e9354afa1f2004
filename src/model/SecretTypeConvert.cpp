/*
 * Converts secret types to numeric ids and names and back. Ids are the enumerator index plus one,
 * so reordering the enumerators changes ids that were already stored.
 */
#include "model/SecretTypeConvert.h"

#include <stdexcept>

int SecretTypeConvert::toSecretTypeId(SecretType type) {
    return tvm::enumIndex(type) + 1;
}

QString SecretTypeConvert::toSecretTypeName(SecretType type) {
    // The one name that differs from its enumerator.
    if (type == SecretType::account)
        return QStringLiteral("login");
    const std::string_view name = tvm::enumName(type);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

SecretType fromSecretTypeId(qint64 id) {
    // Undoes the plus one of toSecretTypeId: id 1 looks up index 0.
    if (const std::optional<SecretType> type = tvm::enumFromIndex<SecretType>(id - 1))
        return *type;
    throw std::invalid_argument(
        QStringLiteral("unknown secret type id \"%1\", requires type conversion")
            .arg(id)
            .toStdString());
}

std::optional<SecretType> maybeFromSecretTypeName(const QString &name) {
    // Compares with the names toSecretTypeName produces, so both directions agree and "login"
    // finds account. The match is exact, including letter case.
    for (SecretType type : tvm::enumValues<SecretType>()) {
        if (SecretTypeConvert::toSecretTypeName(type) == name)
            return type;
    }
    return std::nullopt;
}

SecretType fromSecretTypeName(const QString &name) {
    if (const std::optional<SecretType> type = maybeFromSecretTypeName(name))
        return *type;
    throw std::invalid_argument(
        QStringLiteral("unknown secret type name \"%1\", requires type conversion")
            .arg(name)
            .toStdString());
}
