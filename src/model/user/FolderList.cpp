/*
 * Lists one folder's documents, matching them by folder id alone.
 */
#include "model/user/FolderList.h"

#include "model/user/UserFolders.h"

#include <utility>

FolderList::FolderList(Summary folder, QObject *parent)
    : ResultSet(parent), _folder(std::move(folder)) {}

DocumentView FolderList::view() const {
    return DocumentView_Vault{_folder.id};
}

std::optional<ArchiveFilter> FolderList::archiveFilter(const UserFolders &folders) const {
    const std::optional<Summary> archive = folders.archive();
    // The && guards the dereference: without an archive folder this passes false, and
    // archiveFilterOf() then answers none.
    return archiveFilterOf(folders, archive && archive->id == _folder.id);
}

bool FolderList::accepts(const Document &document, const UserFolders &) const {
    return document.folderId == _folder.id;
}
