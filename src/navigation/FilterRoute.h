#pragma once

#include "navigation/ViewSecretRoute.h"

#include <optional>

// The list of one secret type, by the type's location name ("login").
class FilterRoute : public ViewSecretRoute {
public:
    static inline const QString typeParameter = QStringLiteral("typeName");

    explicit FilterRoute(QString typeName);

    // The secret type id (1 to 14) of a type name in a location; none for a
    // name of no type or of a type without a list.
    static std::optional<int> listTypeId(const QString &typeName);

    QString className() const override { return QStringLiteral("FilterRoute"); }
    Location uri() const override;
    QHash<QString, QString> parameters() const override;
    bool isSelected(const Location &location) const override;
    using AppRoute::isSelected;

    const QString &typeName() const { return _typeName; }

private:
    QString _typeName;
};
