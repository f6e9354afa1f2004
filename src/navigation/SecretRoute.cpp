/*
 * Builds the location of one secret by extending its list's location, and gives the matching path
 * parameters. Both write ids through idText(), so the two agree.
 */
#include "navigation/SecretRoute.h"

#include "navigation/EditSecretRoute.h"

SecretRoute::SecretRoute(Location listLocation, QUuid secretId, std::optional<QString> contactType,
                         std::optional<QUuid> folderId)
    : _listLocation(std::move(listLocation)), _secretId(secretId),
      _contactType(std::move(contactType)), _folderId(folderId) {}

QString SecretRoute::idText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces);
}

bool SecretRoute::viewsSecret(const QString &location) {
    // A plain text search, which would also find "/view/" inside a query.
    return location.contains(QStringLiteral("/view/"));
}

bool SecretRoute::createsSecret(const QString &location) {
    return location.contains(QStringLiteral("/new/"));
}

Location SecretRoute::uri() const {
    QString reference = QStringLiteral("view/");
    if (_folderId)
        reference += idText(*_folderId) + u'/';
    reference += idText(_secretId);
    // The trailing slash keeps the list's last segment when the relative reference is resolved:
    // "/a/b" gives "/a/b/view/S", not "/a/view/S". The reference has no query, so the list's is
    // put back.
    Location location =
        _listLocation.withTrailingSlash().resolve(reference).withQuery(_listLocation.query());
    if (_contactType)
        location = location.withQueryValue(QStringLiteral("contactType"), *_contactType);
    return location;
}

QHash<QString, QString> SecretRoute::parameters() const {
    QHash<QString, QString> values{{secretParameter, idText(_secretId)}};
    if (_folderId)
        values.insert(folderParameter, idText(*_folderId));
    return values;
}

EditSecretRoute SecretRoute::editable() const {
    return EditSecretRoute(_listLocation, _secretId, _contactType, _folderId);
}
