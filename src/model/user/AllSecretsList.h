#pragma once

#include "model/user/ResultSet.h"

// Every secret but contacts, without the archived ones.
class AllSecretsList : public ResultSet {
    Q_OBJECT
public:
    using ResultSet::ResultSet;

    DocumentView view() const override;
    std::optional<ArchiveFilter> archiveFilter(const UserFolders &folders) const override;
    bool accepts(const Document &document, const UserFolders &folders) const override;
};
