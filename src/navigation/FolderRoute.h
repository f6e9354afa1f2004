#pragma once

#include "navigation/ViewSecretRoute.h"

#include <QUuid>

// The list of one folder.
class FolderRoute : public ViewSecretRoute {
public:
    static inline const QString folderParameter = QStringLiteral("vaultId");

    explicit FolderRoute(QUuid folderId);

    QString className() const override { return QStringLiteral("FolderRoute"); }
    Location uri() const override;
    QHash<QString, QString> parameters() const override;
    // The first two path segments decide: another folder is another list.
    bool isSelected(const Location &location) const override;
    using AppRoute::isSelected;

    const QUuid &folderId() const { return _folderId; }

protected:
    Location secretListLocation(const std::optional<QUuid> &folderId) const override;
    bool namesSecretFolder() const override { return false; }

private:
    QUuid _folderId;
};
