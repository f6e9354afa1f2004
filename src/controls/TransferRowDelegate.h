#pragma once

#include <QStyledItemDelegate>

// Paints a transfer row: icon, one-line title with the percentage or retry
// count at the other end, the status text or a progress bar below, the
// cancel or remove button at the end, and a rule under the row. The button's
// press and tooltip are handled here too.
class TransferRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 65; // the tile and its rule

    explicit TransferRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the row's button sits, in the view's coordinates.
    static QRect buttonRect(const QStyleOptionViewItem &option);

    // The busy bars move with this phase (0..1), advanced by the page.
    void setBusyPhase(double phase) { _busyPhase = phase; }
    // Rows painted since the count was last reset (for the benchmark).
    int paintCount() const { return _paintCount; }
    void resetPaintCount() { _paintCount = 0; }

signals:
    void buttonPressed(const QModelIndex &index);

private:
    double _busyPhase = 0;
    mutable int _paintCount = 0;
};
