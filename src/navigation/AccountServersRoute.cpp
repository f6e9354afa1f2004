/*
 * Puts an optional server URL into the settings path and, under its own key, into the parameters.
 */
#include "navigation/AccountServersRoute.h"

AccountServersRoute::AccountServersRoute(std::optional<QString> serverUrl)
    : _serverUrl(std::move(serverUrl)) {}

Location AccountServersRoute::uri() const {
    QStringList segments{QStringLiteral("settings"), QStringLiteral("account"),
                         QStringLiteral("servers")};
    // The URL goes in unencoded as one list entry, however many slashes it has.
    if (_serverUrl)
        segments.append(*_serverUrl);
    return Location(std::move(segments));
}

QHash<QString, QString> AccountServersRoute::parameters() const {
    if (!_serverUrl)
        return {};
    return {{serverParameter, *_serverUrl}};
}
