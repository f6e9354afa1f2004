/*
 * Feeds a list view from rows it doesn't own, keeping only a count of the rows the views have been
 * told about. The shared rows change first and the announcement follows, so the count can differ
 * from them in between. addItem, removeItem and refresh bring it level again, and reads are
 * bounded by both sizes. A key, when given, stays attached to the global registry until the
 * destructor.
 */
#include "vault/lists/DocumentsListModel.h"

#include "model/ListKeyRegistry.h"

DocumentsListModel::DocumentsListModel(RowsSource rows, std::optional<ListKey> key, QObject *parent)
    : QAbstractListModel(parent), _rows(std::move(rows)), _key(key) {
    _count = int(_rows().size());
    // A row's own changes (its selection, its document) repaint it.
    connect(&MemoryDocumentChanges::instance(), &MemoryDocumentChanges::rowChanged, this,
            &DocumentsListModel::rowChanged);
    if (_key)
        ListKeyRegistry::global().attach(*_key, this);
}

DocumentsListModel::~DocumentsListModel() {
    if (_key)
        ListKeyRegistry::global().detach(*_key, this);
}

int DocumentsListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : _count;
}

MemoryDocumentPtr DocumentsListModel::document(int row) const {
    const Rows &rows = _rows();
    // Both sizes matter: after a removal the rows may already be shorter than the count, and after
    // an insertion the count still hides the row not yet announced.
    if (row < 0 || row >= rows.size() || row >= _count)
        return {};
    return rows.at(row);
}

QVariant DocumentsListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const MemoryDocumentPtr row = document(index.row());
    switch (role) {
    case KeyRole:
    case Qt::AccessibleTextRole:
        return QStringLiteral("document:") + QString::number(index.row());
    case Qt::DisplayRole:
        return row ? QVariant(row->document().meta.label) : QVariant();
    case DocumentRole:
        return row ? QVariant::fromValue(static_cast<const void *>(row.get())) : QVariant();
    case SelectedRole:
        return row ? row->selected() : false;
    default:
        return {};
    }
}

void DocumentsListModel::addItem(int index) {
    const Rows &rows = _rows();
    // With 5 rows announced and only 5 in the shared list, no new row stands behind the call, so
    // refresh settles the state instead of raising the count to 6.
    if (index < 0 || index >= rows.size() || _count >= rows.size()) {
        refresh();
        return;
    }
    beginInsertRows({}, index, index);
    // The count changes between the begin and end calls, because Qt expects rowCount to switch
    // exactly there.
    ++_count;
    endInsertRows();
}

void DocumentsListModel::removeItem(int index) {
    if (index < 0 || index >= _count) {
        refresh();
        return;
    }
    beginRemoveRows({}, index, index);
    --_count;
    endRemoveRows();
}

void DocumentsListModel::refresh() {
    const int now = int(_rows().size());
    if (now == _count) {
        if (_count > 0)
            emit dataChanged(index(0), index(_count - 1));
        return;
    }
    beginResetModel();
    _count = now;
    endResetModel();
}

void DocumentsListModel::rowChanged(const MemoryDocument *row) {
    const Rows &rows = _rows();
    // The signal comes from one shared instance, so rows of other lists arrive here too and match
    // nothing.
    for (int i = 0; i < _count && i < rows.size(); ++i) {
        if (rows.at(i).get() == row) {
            emit dataChanged(index(i), index(i));
            return;
        }
    }
}
