#pragma once

#include <QListView>

// The transfers list. A row's new status never changes its height (height
// changes come from the delegate's size hints), so a changed row repaints
// alone instead of relaying out and repainting the whole list.
class TransfersListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
};
