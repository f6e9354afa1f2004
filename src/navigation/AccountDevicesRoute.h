/*
 * Describes a location whose optional id is fixed at construction and handed out by the accessor,
 * the path and the parameters.
 */
#pragma once

#include "navigation/AppRoute.h"

// The account's devices, or one device by its public id.
class AccountDevicesRoute : public AppRoute {
public:
    // The key that parameters() files the id under.
    static inline const QString deviceParameter = QStringLiteral("publicId");

    explicit AccountDevicesRoute(std::optional<QString> publicId = {});

    QString className() const override { return QStringLiteral("AccountDevicesRoute"); }
    Location uri() const override;
    QHash<QString, QString> parameters() const override;

    const std::optional<QString> &publicId() const { return _publicId; }

private:
    // Without a value the route means the whole list.
    std::optional<QString> _publicId;
};
