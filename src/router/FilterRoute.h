#pragma once

#include "router/ViewSecretRoute.h"

// The list of one secret type, by the type's location name ("login").
class FilterRoute : public ViewSecretRoute {
public:
    static inline const QString typeParameter = QStringLiteral("typeName");

    explicit FilterRoute(QString typeName);

    QString className() const override { return QStringLiteral("FilterRoute"); }
    Location uri() const override;
    QHash<QString, QString> parameters() const override;
    bool isSelected(const Location &location) const override;
    using AppRoute::isSelected;

    const QString &typeName() const { return _typeName; }

private:
    QString _typeName;
};
