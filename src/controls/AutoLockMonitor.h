#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;
class AutoLock;

// Turns the person's activity into restarts of the inactivity lock, and
// the lock's expiry into a sign-out. Any key anywhere in the application
// restarts the lock while a monitor exists (the key still reaches its
// target); a press or a move without a button restarts it only inside a
// monitor; the wheel, drags and releases never do. On expiry every dialog
// and menu closes first, then the account is signed out, once however many
// monitors exist.
class AutoLockMonitor : public QWidget {
    Q_OBJECT
public:
    AutoLockMonitor(AppModel &model, AutoLock &lock, QWidget *child, QWidget *parent = nullptr);
    ~AutoLockMonitor() override;

    AutoLock &lock() const { return _lock; }

private:
    void onLockChanged();

    AppModel &_model;
    AutoLock &_lock;
};
