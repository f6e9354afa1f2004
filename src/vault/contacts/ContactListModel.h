#pragma once

#include "vault/contacts/DocumentGroup.h"

#include <QAbstractListModel>

// The address book's rows, section by section: the import/export bar's
// place (first section only), the section's letter header, then one row per
// contact.
class ContactListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class RowType { bar, header, contact };
    enum Role {
        TypeRole = Qt::UserRole + 1, // a RowType as int
        GroupRole,                   // the section's index
        DocumentRole,                // the contact's MemoryDocument, as a raw pointer
        KeyRole,                     // "contacts:header:" and the key, or "document:" and the index
    };

    explicit ContactListModel(QList<DocumentGroup> groups, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<DocumentGroup> &groups() const { return _groups; }
    // The row of a section's header; -1 past the last section.
    int headerRow(int group) const;
    RowType rowType(int row) const;
    int groupOf(int row) const;
    MemoryDocumentPtr document(int row) const;

private:
    struct Row {
        RowType type;
        int group;
        int contact; // the contact's index over all sections, -1 otherwise
    };

    QList<DocumentGroup> _groups;
    QList<Row> _rows;
    QList<int> _headers;
};
