#pragma once

#include "navigation/AppRoute.h"

// The account's servers, or one server by its URL (written as one segment,
// so that its slashes stay inside it).
class AccountServersRoute : public AppRoute {
public:
    static inline const QString serverParameter = QStringLiteral("url");

    explicit AccountServersRoute(std::optional<QString> serverUrl = {});

    QString className() const override { return QStringLiteral("AccountServersRoute"); }
    Location uri() const override;
    QHash<QString, QString> parameters() const override;

    const std::optional<QString> &serverUrl() const { return _serverUrl; }

private:
    std::optional<QString> _serverUrl;
};
