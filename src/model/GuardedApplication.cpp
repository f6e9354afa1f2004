/*
 * Sends exceptions from event delivery to the installed hook; without one, notify() adds no catch
 * and they propagate.
 */
#include "model/GuardedApplication.h"

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    if (!_hook)
        return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        _hook(std::current_exception());
        return false;
    }
}
