/*
 * Writes the sign-in location of one account, with its options as query items.
 */
#include "navigation/LoginRoute.h"

LoginRoute::LoginRoute(QString account, bool configurePreferences, bool signout)
    : _account(std::move(account)), _configurePreferences(configurePreferences), _signout(signout) {
}

Location LoginRoute::uri() const {
    QList<Location::QueryItem> query;
    const QString one = QStringLiteral("1");
    // A flag that is off is left out; with both on, the query reads
    // "signout=1&configurePreferences=1".
    if (_signout)
        query.append({QStringLiteral("signout"), one});
    if (_configurePreferences)
        query.append({QStringLiteral("configurePreferences"), one});
    return Location({QStringLiteral("accounts"), _account}, std::move(query));
}

QHash<QString, QString> LoginRoute::parameters() const {
    return {{accountParameter, _account}};
}
