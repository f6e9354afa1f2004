#pragma once

#include "model/device/JoinedDevice.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class User;

// A value of a device that joins or joined: plain, selectable text, the
// public id in a fixed-width font.
QLabel *deviceValueLabel(const QString &text, const QString &key, bool monospace);

// Names the device that has just joined the account: its name, its kind and
// its public id (name and kind are the device's own claim, the public id is
// not), and "Revoke this device", which asks first, revokes it and closes
// the dialog. The warning to revoke a device one did not connect shows only
// when the person did not approve it by its code here.
class JoinedDeviceView : public QWidget {
    Q_OBJECT
public:
    JoinedDeviceView(JoinedDevice device, User *user, bool approved, QWidget *parent = nullptr);

    const JoinedDevice &device() const { return _device; }

private:
    static QCoro::Task<void> revoke(QPointer<JoinedDeviceView> self);

    JoinedDevice _device;
    QPointer<User> _user;
};
