/*
 * Holds the report rows as a flat list and answers the view's questions about them by role.
 * Folders are kept apart in a hash by id, and a row finds its own through its document's folder
 * id, so the folder name and the enabled state of the actions come from the same lookup.
 */
#include "settings/security/SecurityReportListModel.h"

SecurityReportListModel::SecurityReportListModel(QObject *parent) : QAbstractListModel(parent) {}

void SecurityReportListModel::setRows(std::vector<SecReportRow> rows,
                                      const QList<Summary> &folders) {
    // Views must hear of the reset before and after the change, since indexes they took earlier no
    // longer fit. Both members change inside it, so no view reads new rows against old folders.
    beginResetModel();
    _rows = std::move(rows);
    _folders.clear();
    // Of two folders with the same id the later one wins.
    for (const Summary &folder : folders)
        _folders.insert(folder.id, folder);
    endResetModel();
}

int SecurityReportListModel::rowCount(const QModelIndex &parent) const {
    // Rows have no children, so a valid parent counts zero.
    return parent.isValid() ? 0 : int(_rows.size());
}

QString SecurityReportListModel::key(int index) {
    return QStringLiteral("security-report:") + QString::number(index);
}

std::optional<Summary> SecurityReportListModel::folder(int index) const {
    if (index < 0 || size_t(index) >= _rows.size())
        return std::nullopt;
    const auto found = _folders.constFind(_rows[size_t(index)].document.folderId);
    if (found == _folders.constEnd())
        return std::nullopt;
    return *found;
}

QVariant SecurityReportListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= _rows.size())
        return {};
    const int i = index.row();
    const SecReportRow &shown = _rows[size_t(i)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shown.document.meta.label;
    case KeyRole:
        // Keys follow the position and not the secret: the third row is "security-report:2"
        // whatever it holds.
        return key(i);
    case ActionsKeyRole:
        return key(i) + QStringLiteral(":actions");
    case RotateKeyRole:
        return key(i) + QStringLiteral(":rotate");
    case EditKeyRole:
        return key(i) + QStringLiteral(":edit");
    case FolderNameRole: {
        const auto found = _folders.constFind(shown.document.folderId);
        return found == _folders.constEnd() ? QVariant() : QVariant(found->name);
    }
    case ActionsEnabledRole:
        return _folders.contains(shown.document.folderId);
    case ScoreRole:
        return int(shown.score);
    case BreachedRole:
        return shown.breached;
    default:
        return {};
    }
}
