#pragma once

#include "model/user/ResultSet.h"

// The secrets of one type, without the archived ones.
class FilterList : public ResultSet {
    Q_OBJECT
public:
    // typeId is the application's numeric type id, 1 to 15.
    explicit FilterList(int typeId, QObject *parent = nullptr);

    int typeId() const { return _typeId; }

    DocumentView view() const override;
    std::optional<ArchiveFilter> archiveFilter(const UserFolders &folders) const override;
    bool accepts(const Document &document, const UserFolders &folders) const override;

private:
    int _typeId;
};
