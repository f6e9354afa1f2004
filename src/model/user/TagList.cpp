/*
 * Picks secrets by one tag, in the view asked of the core library and for single documents, where
 * the whole tag must match, case included.
 */
#include "model/user/TagList.h"

#include <algorithm>
#include <utility>

TagList::TagList(QString tagName, QObject *parent)
    : ResultSet(parent), _tagName(std::move(tagName)) {}

DocumentView TagList::view() const {
    return DocumentView_Tags{{_tagName}};
}

std::optional<ArchiveFilter> TagList::archiveFilter(const UserFolders &) const {
    return std::nullopt;
}

bool TagList::accepts(const Document &document, const UserFolders &) const {
    return std::ranges::find(document.meta.tags, _tagName) != document.meta.tags.end();
}
