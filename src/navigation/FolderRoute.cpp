/*
 * Places a folder's list under "folders" by id and picks the list location for a secret.
 */
#include "navigation/FolderRoute.h"

#include "navigation/SecretRoute.h"

FolderRoute::FolderRoute(QUuid folderId) : _folderId(folderId) {}

Location FolderRoute::uri() const {
    return Location({QStringLiteral("folders"), SecretRoute::idText(_folderId)});
}

QHash<QString, QString> FolderRoute::parameters() const {
    return {{folderParameter, SecretRoute::idText(_folderId)}};
}

bool FolderRoute::isSelected(const Location &location) const {
    return leadingSegmentsEqual(location, 2);
}

// Without a folder id the secret stays under this route's own list.
Location FolderRoute::secretListLocation(const std::optional<QUuid> &folderId) const {
    // A secret of another folder is shown under that folder's list.
    return folderId ? FolderRoute(*folderId).uri() : uri();
}
