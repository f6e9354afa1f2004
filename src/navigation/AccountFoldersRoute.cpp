/*
 * Turns an optional folder id and sub-page into a settings location; the parameters carry the
 * folder but not the sub-page.
 */
#include "navigation/AccountFoldersRoute.h"

#include "navigation/SecretRoute.h"

AccountFoldersRoute::AccountFoldersRoute(std::optional<QUuid> folderId,
                                         std::optional<QString> subPage)
    : _folderId(folderId), _subPage(std::move(subPage)) {}

Location AccountFoldersRoute::uri() const {
    QStringList segments{QStringLiteral("settings"), QStringLiteral("account"),
                         QStringLiteral("folders")};
    if (_folderId) {
        segments.append(SecretRoute::idText(*_folderId));
        // Nested, because a sub-page straight after "folders" would stand where the folder id
        // belongs.
        if (_subPage)
            segments.append(*_subPage);
    }
    return Location(std::move(segments));
}

QHash<QString, QString> AccountFoldersRoute::parameters() const {
    if (!_folderId)
        return {};
    return {{folderParameter, SecretRoute::idText(*_folderId)}};
}
