#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "model/Notifier.h"

// The signed-in account's address and name. A rename is announced on
// renamed() (which the account list follows) before the listeners are told.
class UserName : public Notifier {
    Q_OBJECT
public:
    explicit UserName(AccountInfo account, QObject *parent = nullptr);

    const AccountInfo &account() const { return _account; }

    void rename(const QString &name);

signals:
    void renamed(const AccountInfo &account);

private:
    AccountInfo _account;
};
