#pragma once

#include "ffi/api/types/Summary.h"
#include "model/user/ResultSet.h"

// The secrets of one folder.
class FolderList : public ResultSet {
    Q_OBJECT
public:
    explicit FolderList(Summary folder, QObject *parent = nullptr);

    const Summary &folder() const { return _folder; }

    DocumentView view() const override;
    // Archived documents are asked for only in the archive folder's own list.
    std::optional<ArchiveFilter> archiveFilter(const UserFolders &folders) const override;
    bool accepts(const Document &document, const UserFolders &folders) const override;

private:
    Summary _folder;
};
