/*
 * Filters the whole application's events and swallows input that would get past an open dialog.
 * After ensureInstalled(), eventFilter() picks out input by type, finds the widget it is aimed at
 * and compares that with the top of the dialog layer. Returning true stops delivery.
 */
#include "navigation/DialogInputGuard.h"

#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QShortcut>

namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// The widget the event is aimed at: a shortcut's owner for shortcuts.
QWidget *aimedAt(QObject *watched) {
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget;
    // A shortcut or action is no widget, so its parent stands in for it; with no widget as parent
    // the answer is null and the event passes.
    if (auto *shortcut = qobject_cast<QShortcut *>(watched))
        return qobject_cast<QWidget *>(shortcut->parent());
    if (auto *action = qobject_cast<QAction *>(watched))
        return qobject_cast<QWidget *>(action->parent());
    return nullptr;
}

} // namespace

void DialogInputGuard::ensureInstalled() {
    static DialogInputGuard *guard = nullptr;
    if (guard)
        return;
    guard = new DialogInputGuard(qApp);
    qApp->installEventFilter(guard);
}

bool DialogInputGuard::eventFilter(QObject *watched, QEvent *event) {
    // The cheap type test comes first because an application filter also sees paints, timers and
    // the like.
    if (!isInput(event->type()))
        return false;
    RootNavigator *navigator = RootNavigator::main();
    if (!navigator)
        return false;
    QWidget *top = navigator->dialogLayer()->top();
    if (!top)
        return false;
    QWidget *target = aimedAt(watched);
    // isAncestorOf() is false for the widget itself, hence the separate comparison with top.
    if (!target || target == top || top->isAncestorOf(target))
        return false;
    // Only what lies below the dialogs in the navigator's own stack.
    if (target != navigator && !navigator->isAncestorOf(target))
        return false;
    // The messenger is inside the navigator too, so the test above does not spare it.
    if (navigator->messengerLayer()->isAncestorOf(target))
        return false;
    return true;
}
