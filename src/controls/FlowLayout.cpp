/*
 * A wrapping layout in which one routine, arrange(), both measures and places. heightForWidth()
 * runs it without touching the items, setGeometry() runs it to move them, so the reported height
 * and the actual rows follow the same wrapping. The layout owns its items and deletes those left
 * at destruction.
 */
#include "controls/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), _hSpacing(horizontalSpacing), _vSpacing(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) {
    _items.append(item);
}

int FlowLayout::count() const {
    return int(_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const {
    // value() gives null for an index out of range, which ends Qt's loops over a layout's items.
    return _items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size())
        return nullptr;
    return _items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::sizeHint() const {
    return minimumSize();
}

QSize FlowLayout::minimumSize() const {
    // The widest and the tallest single item set the minimum, since each item can stand in a row
    // of its own.
    QSize size;
    for (const QLayoutItem *item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::arrange(const QRect &rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : _items) {
        // Hidden widgets take neither room nor spacing.
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // right() is x + width - 1, hence the + 1: in a width of 100, an item of 46 at x = 54
        // still fits. The first item of a row is placed even when it is too wide, so no empty row
        // arises.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + _vSpacing;
            rowHeight = 0;
        }
        if (apply) {
            QRect placed(QPoint(x, y), hint);
            // Mirrors within the area: for x from 0 to 99, an item at 0 to 29 moves to 70 to 99.
            if (rtl)
                placed.moveLeft(area.x() + area.right() - placed.right());
            item->setGeometry(placed);
        }
        x += hint.width() + _hSpacing;
        rowHeight = qMax(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y() + m.bottom();
}
