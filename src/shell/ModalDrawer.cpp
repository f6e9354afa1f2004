#include "shell/ModalDrawer.h"

#include "navigation/OverlayLayer.h"
#include "navigation/TabRound.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

ModalDrawer::ModalDrawer(QWidget *content, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("drawer:modal"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    _slide = new QPropertyAnimation(this, "pos", this);
    _slide->setDuration(slideMilliseconds);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
}

QSize ModalDrawer::sizeHint() const {
    return {width, QWidget::sizeHint().height()};
}

void ModalDrawer::open(OverlayLayer *layer) {
    _layer = layer;
    _focusBefore = QApplication::focusWidget();
    layer->push(this);
    layer->installEventFilter(this);
    // Placed at its final spot by the layer; it starts just off the leading edge.
    const QPoint end = pos();
    const bool rtl = layer->layoutDirection() == Qt::RightToLeft;
    const QPoint start(rtl ? layer->width() : -QWidget::width(), end.y());
    _slide->stop();
    _slide->setStartValue(start);
    _slide->setEndValue(end);
    move(start);
    _slide->start();
    // The drawer's entries take the focus, not the sheet they lie on; the
    // entry it starts on (the open page's) is scrolled into view once the
    // list has its height, however short the window.
    for (QWidget *at = nextInFocusChain(); at && at != this; at = at->nextInFocusChain()) {
        if (isAncestorOf(at) && (at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(this)) {
            at->setFocus(Qt::PopupFocusReason);
            if (auto *view = qobject_cast<QAbstractItemView *>(at)) {
                QTimer::singleShot(0, view, [view] {
                    if (view->currentIndex().isValid())
                        view->scrollTo(view->currentIndex());
                });
            }
            return;
        }
    }
    setFocus(Qt::PopupFocusReason);
}

void ModalDrawer::close() {
    if (!_layer)
        return;
    OverlayLayer *layer = _layer;
    _layer = nullptr;
    layer->removeEventFilter(this);
    // The focus goes back where it came from (☰), unless something outside
    // took it meanwhile; never to a row that is going away.
    QWidget *now = QApplication::focusWidget();
    if (_focusBefore && _focusBefore->isVisible() && _focusBefore->isEnabled() &&
        (!now || now == this || isAncestorOf(now)))
        _focusBefore->setFocus(Qt::PopupFocusReason);
    layer->remove(this);
}

bool ModalDrawer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _layer) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Presses on the drawer itself never reach the layer: this is the scrim.
            close();
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            break;
        case QEvent::Resize:
            if (_slide->state() == QAbstractAnimation::Running) {
                _slide->stop();
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QList<QWidget *> ModalDrawer::tabStops() const {
    QList<QWidget *> stops;
    for (QWidget *at = nextInFocusChain(); at && at != this; at = at->nextInFocusChain()) {
        // A control that hands its focus to another is no stop of its own.
        if (isAncestorOf(at) && (at->focusPolicy() & Qt::TabFocus) && !at->focusProxy() &&
            at->isVisibleTo(this) && at->isEnabled())
            stops << at;
    }
    return stops;
}

bool ModalDrawer::focusNextPrevChild(bool next) {
    if (!_layer)
        return QWidget::focusNextPrevChild(next);
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty()) {
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    focusRound(stops, QApplication::focusWidget(), next);
    return true;
}

void ModalDrawer::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
