#pragma once

#include <QWidget>

// Tells that the account is already open in another window of this device.
class AccountLockedDialog : public QWidget {
    Q_OBJECT
public:
    explicit AccountLockedDialog(QWidget *parent = nullptr);
};
