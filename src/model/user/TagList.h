#pragma once

#include "model/user/ResultSet.h"

#include <QString>

// The secrets that carry one tag. It asks without an archive filter, so
// archived secrets are among them.
class TagList : public ResultSet {
    Q_OBJECT
public:
    explicit TagList(QString tagName, QObject *parent = nullptr);

    const QString &tagName() const { return _tagName; }

    DocumentView view() const override;
    std::optional<ArchiveFilter> archiveFilter(const UserFolders &folders) const override;
    bool accepts(const Document &document, const UserFolders &folders) const override;

private:
    QString _tagName;
};
