/*
 * Chooses between the search results and the list's own loaded rows, by the same rule for reading
 * and for editing, so that a row edit lands in the rows that list() shows.
 */
#include "model/user/SearchList.h"

const ResultSet::Rows &SearchList::list() const {
    const std::optional<Rows> &results = _search.results().results();
    return results ? *results : ResultSet::list();
}

ResultSet::Rows &SearchList::rows() {
    if (Rows *results = _search.results().editableResults())
        return *results;
    return ResultSet::rows();
}

DocumentView SearchList::view() const {
    return DocumentView_All{.ignoredTypes = std::nullopt};
}

std::optional<ArchiveFilter> SearchList::archiveFilter(const UserFolders &folders) const {
    return archiveFilterOf(folders, true);
}

bool SearchList::accepts(const Document &, const UserFolders &) const {
    return false;
}
