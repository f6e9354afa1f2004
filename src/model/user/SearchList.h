#pragma once

#include "model/user/ResultSet.h"
#include "model/user/UserSearch.h"

// The search page's list. Until the first search results are set it shows
// its own loaded rows (every secret, archived ones included); from then on
// it shows the search results.
class SearchList : public ResultSet {
    Q_OBJECT
public:
    using ResultSet::ResultSet;

    UserSearch &search() { return _search; }

    const Rows &list() const override;
    DocumentView view() const override;
    std::optional<ArchiveFilter> archiveFilter(const UserFolders &folders) const override;
    // A search's rows depend on its query, which only the core library can
    // answer; the user documents run the search again instead.
    bool accepts(const Document &document, const UserFolders &folders) const override;

protected:
    Rows &rows() override;

private:
    UserSearch _search;
};
