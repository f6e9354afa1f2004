#include "model/user/AllSecretsList.h"

DocumentView AllSecretsList::view() const {
    return DocumentView_All{.ignoredTypes = std::vector<SecretType>{SecretType::contact}};
}

std::optional<ArchiveFilter> AllSecretsList::archiveFilter(const UserFolders &folders) const {
    return archiveFilterOf(folders, false);
}

bool AllSecretsList::accepts(const Document &document, const UserFolders &folders) const {
    return document.meta.kind != SecretType::contact && !isArchived(document, folders);
}
