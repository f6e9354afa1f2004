#pragma once

#include "ffi/api/types/AccountData.h"

#include <QCoro/QCoroTask>
#include <QWidget>

// The signed-in account's facts: name, address, public key and this
// device's identifier, each copied whole by a press (the long two shown
// shortened). Closed by "Ok".
class AccountInfoDialog : public QWidget {
    Q_OBJECT
public:
    explicit AccountInfoDialog(const AccountData &data, QWidget *parent = nullptr);
};

// Shows the facts on the main navigator's dialog layer; answers once closed.
QCoro::Task<void> openAccountInfo(AccountData data);
