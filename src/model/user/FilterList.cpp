/*
 * Lists the documents of one type, converting the stored numeric id to the core's type both for
 * the query and for testing a document.
 */
#include "model/user/FilterList.h"

#include "model/SecretTypeConvert.h"

FilterList::FilterList(int typeId, QObject *parent) : ResultSet(parent), _typeId(typeId) {}

DocumentView FilterList::view() const {
    return DocumentView_TypeId{fromSecretTypeId(_typeId)};
}

std::optional<ArchiveFilter> FilterList::archiveFilter(const UserFolders &folders) const {
    return archiveFilterOf(folders, false);
}

bool FilterList::accepts(const Document &document, const UserFolders &folders) const {
    // Without an archive folder isArchived() is false, so the type alone decides.
    return document.meta.kind == fromSecretTypeId(_typeId) && !isArchived(document, folders);
}
