/*
 * Sends a change of one index straight to QAbstractItemView, while a change spanning several still
 * goes through QListView.
 */
#include "controls/TransfersListView.h"

void TransfersListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                    const QList<int> &roles) {
    if (topLeft == bottomRight) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
}
