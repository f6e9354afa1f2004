/*
 * Flattens the sections into one list of rows, built in the constructor and unchanged afterwards.
 * _rows gives the type and section of a row, _headers the header row of a section, and document()
 * combines the two to find a contact inside its group. Without groups there are no rows at all,
 * not even the bar's.
 */
#include "vault/contacts/ContactListModel.h"

ContactListModel::ContactListModel(QList<DocumentGroup> groups, QObject *parent)
    : QAbstractListModel(parent), _groups(std::move(groups)) {
    int contact = 0;
    // Sections of 2 and 1 contacts give the bar at 0, a header at 1, contacts at 2 and 3, a header
    // at 4 and a contact at 5. _headers is then 1 and 4, and the contacts count 0, 1, 2 across the
    // sections.
    for (int g = 0; g < _groups.size(); ++g) {
        if (g == 0)
            _rows.append({RowType::bar, 0, -1});
        // Read before the append, so the size is the header's own row.
        _headers.append(int(_rows.size()));
        _rows.append({RowType::header, g, -1});
        for (qsizetype i = 0; i < _groups.at(g).documents.size(); ++i)
            _rows.append({RowType::contact, g, contact++});
    }
}

int ContactListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

int ContactListModel::headerRow(int group) const {
    return group >= 0 && group < _headers.size() ? _headers.at(group) : -1;
}

ContactListModel::RowType ContactListModel::rowType(int row) const {
    // The row must be in range: unlike groupOf and document, this does not check it.
    return _rows.at(row).type;
}

int ContactListModel::groupOf(int row) const {
    return row >= 0 && row < _rows.size() ? _rows.at(row).group : -1;
}

MemoryDocumentPtr ContactListModel::document(int row) const {
    // Null for the bar, the headers and the row -1 of an invalid index, so callers can use it as
    // the test for a contact.
    if (row < 0 || row >= _rows.size() || _rows.at(row).type != RowType::contact)
        return {};
    const Row &r = _rows.at(row);
    const DocumentGroup &group = _groups.at(r.group);
    // Contacts follow their header directly: row 5 under the header at 4 is entry 0.
    const int inGroup = row - _headers.at(r.group) - 1;
    return group.documents.at(inGroup);
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case TypeRole:
        return int(row.type);
    case GroupRole:
        return row.group;
    case DocumentRole: {
        const MemoryDocumentPtr doc = document(index.row());
        return doc ? QVariant::fromValue(static_cast<const void *>(doc.get())) : QVariant();
    }
    case KeyRole:
    case Qt::AccessibleTextRole:
        if (row.type == RowType::header)
            return QStringLiteral("contacts:header:") + _groups.at(row.group).character;
        if (row.type == RowType::contact)
            return QStringLiteral("document:") + QString::number(row.contact);
        return QStringLiteral("contacts:bar");
    case Qt::DisplayRole:
        if (row.type == RowType::header)
            return _groups.at(row.group).character;
        if (row.type == RowType::contact)
            return document(index.row())->document().meta.label;
        return {};
    default:
        return {};
    }
}
