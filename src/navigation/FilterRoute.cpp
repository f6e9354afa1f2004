/*
 * Places the list of one secret type under "filter" and maps a type name to its numeric id.
 */
#include "navigation/FilterRoute.h"

#include "model/SecretTypeConvert.h"
FilterRoute::FilterRoute(QString typeName) : _typeName(std::move(typeName)) {}

Location FilterRoute::uri() const {
    return Location({QStringLiteral("filter"), _typeName});
}

QHash<QString, QString> FilterRoute::parameters() const {
    return {{typeParameter, _typeName}};
}

bool FilterRoute::isSelected(const Location &location) const {
    // Comparing just "filter" and the type name leaves the query and deeper segments out of the
    // decision.
    return leadingSegmentsEqual(location, 2);
}

std::optional<int> FilterRoute::listTypeId(const QString &typeName) {
    const std::optional<SecretType> type = maybeFromSecretTypeName(typeName);
    if (!type)
        return std::nullopt;
    const int id = SecretTypeConvert::toSecretTypeId(*type);
    if (id < 1 || id > 14)
        return std::nullopt;
    return id;
}
