#pragma once

#include "model/user/ResultSet.h"

// The secrets marked as favourites, archived ones included.
class FavoritesList : public ResultSet {
    Q_OBJECT
public:
    using ResultSet::ResultSet;

    DocumentView view() const override;
    std::optional<ArchiveFilter> archiveFilter(const UserFolders &folders) const override;
    bool accepts(const Document &document, const UserFolders &folders) const override;
};
