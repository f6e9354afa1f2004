#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class AutoLock;
class AutoLockMonitor;

// The one application event filter behind every AutoLockMonitor: it sees
// events before their targets and never takes them.
class AutoLockActivity : public QObject {
    Q_OBJECT
public:
    static AutoLockActivity &instance();

    void add(AutoLockMonitor *monitor);
    void remove(AutoLockMonitor *monitor);
    qsizetype count() const { return _monitors.size(); }
    // How many times activity restarted a lock so far.
    quint64 restarts() const { return _restarts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AutoLockActivity() = default;
    void restart(AutoLock &lock);
    void restartAll();
    void restartAround(QObject *watched);

    QList<QPointer<AutoLockMonitor>> _monitors;
    quint64 _restarts = 0;
};
