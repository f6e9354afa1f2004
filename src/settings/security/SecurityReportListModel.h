#pragma once

#include "ffi/api/types/SecReportRow.h"
#include "ffi/api/types/Summary.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <optional>
#include <vector>

// The rows of the security report that the page lists, in the order given,
// each with the account folder it belongs to. Keys follow the position:
// "security-report:" and the index, with ":actions", ":rotate" and ":edit"
// for the row's menu.
class SecurityReportListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ActionsKeyRole,
        RotateKeyRole,
        EditKeyRole,
        FolderNameRole,  // the folder's name; null for a folder the account lacks
        ActionsEnabledRole,
        ScoreRole,
        BreachedRole,
    };

    explicit SecurityReportListModel(QObject *parent = nullptr);

    // Starts afresh with these rows and the account's folders.
    void setRows(std::vector<SecReportRow> rows, const QList<Summary> &folders);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const SecReportRow &row(int index) const { return _rows.at(size_t(index)); }
    // The account folder of the row; none when the account has no such folder.
    std::optional<Summary> folder(int index) const;

    static QString key(int index);

private:
    std::vector<SecReportRow> _rows;
    QHash<QUuid, Summary> _folders;
};
