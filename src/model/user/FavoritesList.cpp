/*
 * Supplies the favourites list's core view, its archive filter and its test for one document.
 */
#include "model/user/FavoritesList.h"

DocumentView FavoritesList::view() const {
    return DocumentView_Favorites{};
}

std::optional<ArchiveFilter> FavoritesList::archiveFilter(const UserFolders &folders) const {
    // True includes the archive folder's documents.
    return archiveFilterOf(folders, true);
}

bool FavoritesList::accepts(const Document &document, const UserFolders &) const {
    return document.meta.favorite;
}
