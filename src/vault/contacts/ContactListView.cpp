/*
 * Scrolls the model's rows while the top section's header, and over the first section the bar,
 * stand still. updatePinned works out both places from the scroll position after a scroll, a
 * resize or a new layout; the bar is moved as a child widget, whereas the header's top is stored
 * for paintEvent to draw over the rows. Mouse and keyboard end in the same two signals, sent only
 * for rows where the model returns a document, and the keyboard's moves use that same test to
 * settle on contacts.
 */
#include "vault/contacts/ContactListView.h"

#include "icons/ContextMenuRegion.h"
#include "vault/contacts/ContactListDelegate.h"

#include <QKeyEvent>
#include <QPainter>

ContactListView::ContactListView(ContactListModel *model, QWidget *bar, QWidget *parent)
    : QListView(parent), _model(model), _bar(bar) {
    // The view owns the model from here on and deletes it with itself.
    model->setParent(this);
    setModel(model);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    if (_bar) {
        // Inside the viewport the bar shares the rows' coordinates, and its filled background
        // hides the rows that scroll beneath it.
        _bar->setParent(viewport());
        _bar->setAutoFillBackground(true);
        _bar->show();
    }
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (const MemoryDocumentPtr row = _model->document(index.row()))
            emit contactActivated(index.row(), row->document());
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Below the last row the index is invalid with row -1, for which the model returns no
        // document, so no menu is asked for.
        const QModelIndex index = indexAt(pos);
        if (const MemoryDocumentPtr row = _model->document(index.row()))
            emit contactMenuRequested(index.row(), row->document(), viewport()->mapToGlobal(pos));
    });
}

void ContactListView::keyPressEvent(QKeyEvent *event) {
    const QModelIndex current = currentIndex();
    const MemoryDocumentPtr row = current.isValid() ? _model->document(current.row()) : nullptr;
    const int key = event->key();
    if (row && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        emit contactActivated(current.row(), row->document());
        return;
    }
    if (row && ContextMenuRegion::isMenuKey(*event)) {
        event->accept();
        // A key press has no pointer position, so the menu is asked for at the row's centre.
        emit contactMenuRequested(current.row(), row->document(),
                                  viewport()->mapToGlobal(visualRect(current).center()));
        return;
    }
    QListView::keyPressEvent(event);
}

QModelIndex ContactListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Past the headers and the bar to the next contact that way; none there
    // keeps the current one.
    const QModelIndex current = currentIndex();
    const bool forward = action == MoveDown || action == MoveNext || action == MovePageDown ||
                         action == MoveEnd || action == MoveRight;
    QModelIndex next = QListView::moveCursor(action, modifiers);
    // With a header at 4 between contacts at 3 and 5, Down from 3 lands on 4 and goes on to 5. Up
    // from a first contact at 2 passes 1 and 0, leaves the list and stays at 2.
    for (int row = next.row(); next.isValid() && !_model->document(row);) {
        row += forward ? 1 : -1;
        if (row < 0 || row >= _model->rowCount())
            return current.isValid() && _model->document(current.row()) ? current : QModelIndex();
        next = _model->index(row);
    }
    return next;
}

void ContactListView::focusInEvent(QFocusEvent *event) {
    QListView::focusInEvent(event);
    // Taking the focus shows where it is: on the first contact at first.
    if (currentIndex().isValid() && _model->document(currentIndex().row()))
        return;
    for (int row = 0; row < _model->rowCount(); ++row)
        if (_model->document(row)) {
            setCurrentIndex(_model->index(row));
            break;
        }
}

void ContactListView::updatePinned() {
    const QModelIndex top = indexAt(QPoint(1, 0));
    const int group = top.isValid() ? _model->groupOf(top.row()) : 0;
    _pinnedGroup = std::max(0, group);
    // The first section pins 48 + 40 = 88 pixels, the others only the header's 40.
    const int barHeight = _pinnedGroup == 0 && _bar ? ContactListDelegate::barHeight : 0;
    const int pinnedHeight = barHeight + ContactListDelegate::headerHeight;
    int offset = 0;
    const int nextHeader = _model->headerRow(_pinnedGroup + 1);
    if (nextHeader >= 0) {
        const QRect next = visualRect(_model->index(nextHeader));
        // With the next header at 60 and 88 pinned, the offset is -28: the bar stands at -28 and
        // the pinned header at 20, its end touching 60. At 88 or more the offset stays 0.
        if (next.isValid())
            offset = std::min(0, next.top() - pinnedHeight);
    }
    if (_bar) {
        _bar->setVisible(_pinnedGroup == 0);
        _bar->setGeometry(0, offset, viewport()->width(), ContactListDelegate::barHeight);
    }
    _pinnedHeaderTop = offset + barHeight;
}

void ContactListView::paintEvent(QPaintEvent *event) {
    QListView::paintEvent(event);
    // _pinnedGroup is 0 even without groups, so reading the group below needs this check.
    if (_model->groups().isEmpty())
        return;
    // The pinned header over the rows.
    QPainter painter(viewport());
    const QRect header(0, _pinnedHeaderTop, viewport()->width(), ContactListDelegate::headerHeight);
    ContactListDelegate::paintHeader(&painter, header, _model->groups().at(_pinnedGroup).character,
                                     layoutDirection(), palette());
}

void ContactListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    // After the base call, since the pinned places are read from the rows' new positions.
    updatePinned();
    // The pinned parts do not move with the rows: paint the whole view again.
    viewport()->update();
}

void ContactListView::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    updatePinned();
}

void ContactListView::updateGeometries() {
    QListView::updateGeometries();
    // Rows can also move without a scroll or a resize, when the list lays them out again.
    updatePinned();
}
