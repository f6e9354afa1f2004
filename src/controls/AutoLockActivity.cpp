/*
 * Watches the whole application's input and restarts the locks of the registered monitors. The
 * event filter is installed with the first monitor and removed with the last. Keys go to
 * restartAll(), while presses and buttonless moves go to restartAround() with the widget they were
 * sent to.
 */
#include "controls/AutoLockActivity.h"

#include "controls/AutoLockMonitor.h"
#include "model/AutoLock.h"

#include <QApplication>
#include <QMouseEvent>

AutoLockActivity &AutoLockActivity::instance() {
    // Allocated once and not deleted, so monitors destroyed late in shutdown can still call
    // remove().
    static AutoLockActivity *activity = new AutoLockActivity;
    return *activity;
}

void AutoLockActivity::add(AutoLockMonitor *monitor) {
    if (_monitors.isEmpty())
        qApp->installEventFilter(this);
    _monitors.append(monitor);
}

void AutoLockActivity::remove(AutoLockMonitor *monitor) {
    // Entries whose monitor is already gone are swept out too, otherwise they would keep the list
    // from becoming empty.
    _monitors.removeIf(
        [monitor](const QPointer<AutoLockMonitor> &held) { return !held || held == monitor; });
    if (_monitors.isEmpty())
        qApp->removeEventFilter(this);
}

void AutoLockActivity::restart(AutoLock &lock) {
    // A lock that is off (timeout 0) or not started takes no restart.
    if (!lock.isRunning())
        return;
    lock.restart();
    ++_restarts;
}

void AutoLockActivity::restartAll() {
    // Monitors may share a lock; this list makes one key event restart and count it once.
    QList<AutoLock *> done;
    for (const QPointer<AutoLockMonitor> &monitor : std::as_const(_monitors)) {
        if (monitor && !done.contains(&monitor->lock())) {
            done.append(&monitor->lock());
            restart(monitor->lock());
        }
    }
}

void AutoLockActivity::restartAround(QObject *watched) {
    // Events also pass through objects such as windows that are not widgets, so this check must
    // precede the cast.
    if (!watched->isWidgetType())
        return;
    auto *target = static_cast<QWidget *>(watched);
    for (const QPointer<AutoLockMonitor> &monitor : std::as_const(_monitors)) {
        if (monitor && (monitor == target || monitor->isAncestorOf(target))) {
            restart(monitor->lock());
            // The first registered monitor that contains the target ends the search.
            return;
        }
    }
}

bool AutoLockActivity::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key may be seen at its window and at its widget: restarting
        // twice is the same as once.
        restartAll();
        break;
    case QEvent::MouseButtonPress:
        restartAround(watched);
        break;
    case QEvent::MouseMove:
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            restartAround(watched);
        break;
    default:
        break;
    }
    return false;
}
