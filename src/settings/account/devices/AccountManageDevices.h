#pragma once

#include "ffi/api/types/TrustedDevice.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class KeyedRows;
class QLabel;
class User;

// The devices the account trusts, as rows that open each device's page,
// then the devices revoked here, each saying which devices revoked it.
// Rows follow the user model's devices, trusted and revoked; the list the
// core library answered only decides between rows and "No devices yet".
class TrustedDevicesList : public QWidget {
    Q_OBJECT
public:
    TrustedDevicesList(User &user, std::vector<TrustedDevice> received, QWidget *parent = nullptr);
    ~TrustedDevicesList() override;

private:
    void update();

    QPointer<User> _user;
    std::vector<TrustedDevice> _received;
    QLabel *_none;
    std::unique_ptr<KeyedRows> _rows;
};

// Asks the core library for the trusted devices when built; the loading
// indicator until it answers, then the list or the failure. A copy made
// from a backup archive that no device of the account has paired says so
// in place of the list.
class DeviceList : public QWidget {
    Q_OBJECT
public:
    explicit DeviceList(User &user, QWidget *parent = nullptr);

private:
    QCoro::Task<void> load();
    void setContent(QWidget *content);

    QPointer<User> _user;
    QPointer<QWidget> _content;
};

// The device list page: the trusted devices, then "Connect device" when the
// account has a server, else a pointer to the server settings.
class AccountManageDevices : public QWidget {
    Q_OBJECT
public:
    explicit AccountManageDevices(User &user, QWidget *parent = nullptr);

private:
    void showControls();

    QPointer<User> _user;
    QWidget *_noServer = nullptr;
    QWidget *_connect = nullptr;
};
