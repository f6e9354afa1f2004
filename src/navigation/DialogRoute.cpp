#include "navigation/DialogRoute.h"

#include "navigation/DialogInputGuard.h"
#include "navigation/DismissibleContent.h"
#include "navigation/OverlayLayer.h"
#include "navigation/PageStack.h"
#include "navigation/RootNavigator.h"
#include "navigation/TabRound.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPromise>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <utility>
#include <stdexcept>

namespace {

// The frame of a modal dialog: the first descendant that says whether it
// may be dismissed, in findChild's order (children first, then theirs).
DismissibleContent *dismissibleFrame(const QObject *parent) {
    for (QObject *child : parent->children()) {
        if (auto *frame = dynamic_cast<DismissibleContent *>(child))
            return frame;
    }
    for (const QObject *child : parent->children()) {
        if (DismissibleContent *frame = dismissibleFrame(child))
            return frame;
    }
    return nullptr;
}

// A stop the Tab key may land on: a control of this route that takes Tab,
// enabled and shown. A plain scroll frame is none: it holds the controls and
// does nothing itself (Tab scrolls the control it reaches into view).
bool isTabStop(const QWidget *route, const QWidget *w) {
    return route->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
           w->isVisibleTo(route) && !qobject_cast<const QScrollArea *>(w);
}

// The dialog's own action row ("dialog-cancel", "dialog-submit" and the like)
// comes after the content, also when the content was made again after it.
bool isAction(const QWidget *route, const QWidget *w) {
    if (qobject_cast<const QAbstractButton *>(w) &&
        (w->objectName() == QLatin1String("dialog-cancel") ||
         w->objectName() == QLatin1String("dialog-submit")))
        return true;
    for (const QWidget *at = w->parentWidget(); at && at != route; at = at->parentWidget()) {
        if (at->objectName() == QLatin1String("dialog-actions"))
            return true;
    }
    return false;
}

} // namespace

DialogRoute::DialogRoute(const QString &name, Kind kind, QWidget *content, QWidget *parent)
    : QWidget(parent), _kind(kind), _content(content) {
    setObjectName(name);
    setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (kind == Kind::sheet)
        layout->addStretch(1);
    content->setParent(this);
    layout->addWidget(content, kind == Kind::sheet ? 0 : 1);
}

DialogRoute::~DialogRoute() {
    // Going away with the window still answers the waiting opener.
    resolve({});
}

DialogRoute *DialogRoute::of(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *route = qobject_cast<const DialogRoute *>(w))
            return const_cast<DialogRoute *>(route);
    }
    return nullptr;
}

bool DialogRoute::closeFrom(const QWidget *widget, const std::any &result) {
    DialogRoute *route = of(widget);
    return route && route->close(result);
}

DialogRoute *DialogRoute::push(const QString &name, Kind kind, QWidget *content, Closed closed) {
    RootNavigator *navigator = RootNavigator::main();
    if (!navigator) {
        delete content;
        throw std::logic_error("the main navigator is not built yet");
    }
    DialogInputGuard::ensureInstalled();
    auto *route = new DialogRoute(name, kind, content);
    route->_closed = std::move(closed);
    // Opened while no window is active, the focus goes back to where the
    // window will give it.
    route->_focusBefore = PageStack::heldFocus(navigator);
    connect(qApp, &QApplication::focusChanged, route, &DialogRoute::keepFocus);
    QPointer<DialogRoute> guard(route);
    navigator->dialogLayer()->push(route, [guard](const std::any &result) {
        if (!guard)
            return;
        guard->giveFocusBack();
        guard->resolve(result);
    });
    route->takeFocus();
    return route;
}

QCoro::Task<std::any> DialogRoute::show(const QString &name, Kind kind, QWidget *content) {
    auto promise = std::make_shared<QPromise<std::any>>();
    promise->start();
    QFuture<std::any> future = promise->future();
    push(name, kind, content, [promise](const std::any &result) {
        promise->addResult(result);
        promise->finish();
    });
    std::any result = co_await future;
    co_return result;
}

bool DialogRoute::close(const std::any &result) {
    if (_resolved)
        return false;
    if (auto *layer = qobject_cast<OverlayLayer *>(parentWidget()))
        layer->remove(this);
    giveFocusBack();
    resolve(result);
    return true;
}

void DialogRoute::resolve(const std::any &result) {
    if (_resolved)
        return;
    _resolved = true;
    Closed closed = std::move(_closed);
    _closed = nullptr;
    emit this->closed();
    if (closed)
        closed(result);
}

void DialogRoute::takeFocus() {
    // A control of the dialog that took the focus as it was shown (a
    // field that asks for it) keeps it.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        return;
    // The first control that takes Tab gets the focus, else the route, so
    // keys reach this dialog and never the page below.
    const QList<QWidget *> stops = tabStops();
    if (!stops.isEmpty()) {
        stops.first()->setFocus(Qt::OtherFocusReason);
        return;
    }
    setFocus(Qt::OtherFocusReason);
}

void DialogRoute::giveFocusBack() {
    // Before the opener runs on, so that a dialog it opens next takes the
    // focus from there.
    const QPointer<QWidget> before = std::exchange(_focusBefore, nullptr);
    if (!before || !before->isVisible() || !before->isEnabled())
        return;
    // Only the focus this dialog held goes back; a control that took it
    // meanwhile keeps it.
    QWidget *now = QApplication::focusWidget();
    if (now && now != this && !isAncestorOf(now))
        return;
    before->setFocus(Qt::OtherFocusReason);
}

bool DialogRoute::holdsFocusOf(const QWidget *widget) const {
    if (widget == this || isAncestorOf(widget))
        return true;
    // Its own menus and lists are windows of their own.
    if (widget->window() != window())
        return true;
    // Banners and toasts stand above every dialog.
    RootNavigator *navigator = RootNavigator::main();
    return !navigator || navigator->messengerLayer()->isAncestorOf(widget);
}

void DialogRoute::keepFocus(QWidget *, QWidget *now) {
    // The top dialog keeps the keyboard: a control of its own that goes away
    // (or is hidden) must not hand the focus to the page under it, where no
    // key is let through. Checked once the change has settled.
    if (_resolved || _checkingFocus || (now && holdsFocusOf(now)))
        return;
    _checkingFocus = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _checkingFocus = false;
            auto *layer = qobject_cast<OverlayLayer *>(parentWidget());
            if (_resolved || !layer || layer->top() != this || !isVisible() ||
                !window()->isActiveWindow())
                return;
            QWidget *focus = QApplication::focusWidget();
            if (focus ? holdsFocusOf(focus) : QApplication::activePopupWidget() != nullptr)
                return;
            takeFocus();
        },
        Qt::QueuedConnection);
}

bool DialogRoute::focusNextPrevChild(bool next) {
    // Tab and Backtab go round the dialog's own controls only.
    focusRound(tabStops(), focusWidget(), next);
    return true;
}

QList<QWidget *> DialogRoute::tabStops() const {
    QList<QWidget *> content;
    QList<QWidget *> actions;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isTabStop(this, w))
            (isAction(this, w) ? actions : content).append(w);
    }
    return content + actions;
}

void DialogRoute::keyPressEvent(QKeyEvent *event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held Escape dismisses one dialog, not the one that its dismissal
    // opened (a "discard?" question) or the ones below.
    if (event->isAutoRepeat())
        return;
    if (_kind == Kind::sheet) {
        close();
        return;
    }
    if (_kind == Kind::modal) {
        if (DismissibleContent *frame = dismissibleFrame(this);
            frame && frame->isDismissible() && !frame->takeDismissal())
            close();
    }
}

void DialogRoute::mousePressEvent(QMouseEvent *event) {
    // Only a sheet is closed by a tap beside its content; a modal frame
    // decides itself.
    _pressedOutside = _kind == Kind::sheet && event->button() == Qt::LeftButton &&
                      !_content->geometry().contains(event->position().toPoint());
    event->accept();
}

void DialogRoute::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (_pressedOutside && rect().contains(event->position().toPoint()))
        close();
    _pressedOutside = false;
}
