#pragma once

#include <QObject>

// The change notifier every model part derives from: one signal that says
// "something changed, read me again". Widgets connect to changed() and
// refresh their children in the slot.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void notifyListeners() { emit changed(); }

signals:
    void changed();
};
