/*
 * Watches the whole application's events and hides the context menu on a left press inside its own
 * subtree.
 */
#include "controls/DismissibleBarrier.h"

#include "icons/ContextMenuController.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

DismissibleBarrier::DismissibleBarrier(QWidget *child, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dismissible-barrier"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    child->setParent(this);
    layout->addWidget(child);
    // Presses on any control below reach that control, not this widget.
    qApp->installEventFilter(this);
}

bool DismissibleBarrier::eventFilter(QObject *watched, QEvent *event) {
    // An application filter also sees objects that are not widgets, so this check must precede the
    // cast.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        auto *target = static_cast<QWidget *>(watched);
        // isAncestorOf is false for the widget itself, hence the separate test.
        if (press->button() == Qt::LeftButton && (target == this || isAncestorOf(target)))
            ContextMenuController::instance().hide();
    }
    return false;
}
