#pragma once

#include "navigation/AppRoute.h"

#include <QUuid>

// The folder settings: every folder, one folder, or a page of one folder
// ("events"). A sub-page without a folder is ignored.
class AccountFoldersRoute : public AppRoute {
public:
    static inline const QString folderParameter = QStringLiteral("vaultId");
    static inline const QString eventsPage = QStringLiteral("events");

    explicit AccountFoldersRoute(std::optional<QUuid> folderId = {},
                                 std::optional<QString> subPage = {});

    QString className() const override { return QStringLiteral("AccountFoldersRoute"); }
    Location uri() const override;
    QHash<QString, QString> parameters() const override;

    const std::optional<QUuid> &folderId() const { return _folderId; }
    const std::optional<QString> &subPage() const { return _subPage; }

private:
    std::optional<QUuid> _folderId;
    std::optional<QString> _subPage;
};
