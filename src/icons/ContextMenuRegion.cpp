#include "icons/ContextMenuRegion.h"

#include "icons/ContextMenuController.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

ContextMenuRegion::ContextMenuRegion(QWidget *child, MenuBuilder builder, QWidget *parent)
    : QWidget(parent), _child(child), _builder(std::move(builder)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_child);
}

ContextMenuRegion::~ContextMenuRegion() {
    ContextMenuController::instance().hideFor(this);
}

void ContextMenuRegion::contextMenuEvent(QContextMenuEvent *event) {
    if (!_builder) {
        event->ignore();
        return;
    }
    QMenu *menu = _builder(this, event->globalPos());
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
