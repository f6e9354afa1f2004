/*
 * Keeps one type name and serves it as the second location segment and as the route parameter.
 */
#include "router/FilterRoute.h"

FilterRoute::FilterRoute(QString typeName) : _typeName(std::move(typeName)) {}

Location FilterRoute::uri() const {
    return Location({QStringLiteral("filter"), _typeName});
}

QHash<QString, QString> FilterRoute::parameters() const {
    return {{typeParameter, _typeName}};
}

// Two segments take in both "filter" and the type name.
bool FilterRoute::isSelected(const Location &location) const {
    return leadingSegmentsEqual(location, 2);
}
