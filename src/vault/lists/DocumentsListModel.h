#pragma once

#include "model/ports/AnimatedListState.h"
#include "model/ports/ListKey.h"
#include "model/user/MemoryDocument.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

// The rows of a secrets list, read straight from a result set's shared rows
// (never copied). Model code changes those rows without notifying and then
// calls addItem or removeItem, which become row insertions and removals; any
// other change of the rows arrives as the result set's notification.
class DocumentsListModel : public QAbstractListModel, public AnimatedListState {
    Q_OBJECT
public:
    using Rows = QList<MemoryDocumentPtr>;
    using RowsSource = std::function<const Rows &()>;

    enum Role {
        KeyRole = Qt::UserRole + 1, // "document:" and the row's index
        DocumentRole,               // the row's MemoryDocument, as a raw pointer
        SelectedRole,               // the row is the open secret of its list
    };

    // rows: the result set's rows as they stand at each call. The model
    // attaches itself under the key until it goes.
    DocumentsListModel(RowsSource rows, std::optional<ListKey> key, QObject *parent = nullptr);
    ~DocumentsListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The row's document; null for a position the rows no longer have.
    MemoryDocumentPtr document(int row) const;

    void addItem(int index) override;
    void removeItem(int index) override;

    // The rows changed in a way addItem and removeItem did not announce:
    // the same number of rows repaint, any other number starts afresh.
    void refresh();

private:
    void rowChanged(const MemoryDocument *row);

    RowsSource _rows;
    std::optional<ListKey> _key;
    // The rows announced to the views; the shared rows may already hold one
    // more or one less while an insertion or removal is announced.
    int _count = 0;
};
