#pragma once

#include "navigation/AppRoute.h"

#include <QUuid>

class EditSecretRoute;

// One secret shown under a list: the list's location, the secret, the kind
// of a contact ("Kind.org") and, unless the list is the secret's folder, the
// folder.
class SecretRoute : public AppRoute {
public:
    static inline const QString folderParameter = QStringLiteral("vaultId");
    static inline const QString secretParameter = QStringLiteral("secretId");

    SecretRoute(Location listLocation, QUuid secretId, std::optional<QString> contactType = {},
                std::optional<QUuid> folderId = {});

    QString className() const override { return QStringLiteral("SecretRoute"); }
    Location uri() const override;
    QHash<QString, QString> parameters() const override;

    const Location &listLocation() const { return _listLocation; }
    const QUuid &secretId() const { return _secretId; }
    const std::optional<QString> &contactType() const { return _contactType; }
    const std::optional<QUuid> &folderId() const { return _folderId; }

    // The same secret opened for editing.
    EditSecretRoute editable() const;

    // A UUID as it enters a location: canonical and lower case.
    static QString idText(const QUuid &id);

    // Whether a list's location goes on to a viewed secret, or to a new one
    // being made.
    static bool viewsSecret(const QString &location);
    static bool createsSecret(const QString &location);

private:
    Location _listLocation;
    QUuid _secretId;
    std::optional<QString> _contactType;
    std::optional<QUuid> _folderId;
};
