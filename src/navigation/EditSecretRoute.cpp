/*
 * Takes the secret's location and sets "edit" to 1, dropping an earlier value so it appears once.
 */
#include "navigation/EditSecretRoute.h"

Location EditSecretRoute::uri() const {
    const QString edit = QStringLiteral("edit");
    Location location = SecretRoute::uri().withoutQueryKeys({edit});
    QList<Location::QueryItem> query = location.query();
    query.append({edit, QStringLiteral("1")});
    return location.withQuery(std::move(query));
}
