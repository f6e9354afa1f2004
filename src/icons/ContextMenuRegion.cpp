/*
 * Turns requests for a context menu over a child widget into a menu made by the builder. Mouse
 * requests arrive in contextMenuEvent through Qt; menu keys on the focused child are caught by the
 * event filter, which builds a request and hands it to the same handler. The shared controller
 * shows and hides the menu, with the region as its owner.
 */
#include "icons/ContextMenuRegion.h"

#include "icons/ContextMenuController.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

ContextMenuRegion::ContextMenuRegion(QWidget *child, MenuBuilder builder, QWidget *parent)
    : QWidget(parent), _child(child), _builder(std::move(builder)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_child);
    _child->installEventFilter(this);
}

bool ContextMenuRegion::isMenuKey(const QKeyEvent &key) {
    // The keypad bit is dropped because the modifiers must match exactly: Ctrl+Shift+F10 is
    // refused.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return !key.isAutoRepeat() && ((key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                                   (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier));
}

bool ContextMenuRegion::eventFilter(QObject *watched, QEvent *event) {
    if (watched != _child || event->type() != QEvent::KeyPress || !_builder || !_child->hasFocus())
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isMenuKey(*key))
        return QWidget::eventFilter(watched, event);
    // Where the platform puts a keyboard's menu: at the cursor, which an
    // item view keeps on its current row.
    const QPoint at = _child->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, _child->mapTo(this, at),
                              _child->mapToGlobal(at), key->modifiers());
    contextMenuEvent(&request);
    // When no menu was made this is false, and the key goes on to the child.
    return request.isAccepted();
}

ContextMenuRegion::~ContextMenuRegion() {
    // Done here because the controller's guarded owner pointer is cleared once QObject's
    // destructor runs.
    ContextMenuController::instance().hideFor(this);
}

void ContextMenuRegion::contextMenuEvent(QContextMenuEvent *event) {
    if (!_builder) {
        event->ignore();
        return;
    }
    QMenu *menu = _builder(this, event->globalPos());
    // Ignoring the event lets a mouse request travel on to the parent widget.
    if (!menu) {
        event->ignore();
        return;
    }
    event->accept();
    ContextMenuController::instance().show(menu, event->globalPos(), this);
}

void ContextMenuRegion::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        ContextMenuController::instance().hideFor(this);
    QWidget::mousePressEvent(event);
}
