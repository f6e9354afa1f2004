#include "vault/lists/DocumentsListModel.h"

#include "model/ListKeyRegistry.h"

#include <QSet>

DocumentsListModel::DocumentsListModel(RowsSource rows, std::optional<ListKey> key, QObject *parent)
    : QAbstractListModel(parent), _rows(std::move(rows)), _key(key) {
    _count = int(_rows().size());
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
    if (row < 0 || row >= rows.size() || row >= _count)
        return {};
    return rows.at(row);
}

QVariant DocumentsListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const MemoryDocumentPtr row = document(index.row());
    follow(row);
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
    if (index < 0 || index >= rows.size() || _count >= rows.size()) {
        refresh();
        return;
    }
    beginInsertRows({}, index, index);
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
    // The removed row is no longer among the shared rows: stop following
    // the rows that are gone.
    QSet<const MemoryDocument *> present;
    for (const MemoryDocumentPtr &row : _rows())
        present.insert(row.get());
    for (auto it = _followed.begin(); it != _followed.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        disconnect(it.value().get(), nullptr, this, nullptr);
        it = _followed.erase(it);
    }
}

void DocumentsListModel::refresh() {
    const int now = int(_rows().size());
    if (now == _count) {
        // Followed again as the views read the rows anew.
        forgetAll();
        if (_count > 0)
            emit dataChanged(index(0), index(_count - 1));
        return;
    }
    beginResetModel();
    _count = now;
    forgetAll();
    endResetModel();
}

void DocumentsListModel::follow(const MemoryDocumentPtr &row) const {
    if (!row || _followed.contains(row.get()))
        return;
    const MemoryDocument *raw = row.get();
    _followed.insert(raw, row);
    auto *self = const_cast<DocumentsListModel *>(this);
    connect(row.get(), &Notifier::changed, self, [self, raw] { self->rowChanged(raw); });
}

void DocumentsListModel::forgetAll() {
    for (const MemoryDocumentPtr &row : std::as_const(_followed))
        disconnect(row.get(), nullptr, this, nullptr);
    _followed.clear();
}

void DocumentsListModel::rowChanged(const MemoryDocument *row) {
    const Rows &rows = _rows();
    for (int i = 0; i < _count && i < rows.size(); ++i) {
        if (rows.at(i).get() == row) {
            emit dataChanged(index(i), index(i));
            return;
        }
    }
}
