#pragma once

#include <QWidget>

class AccountNotifier;
class QVBoxLayout;

// The account chooser: the accounts of this device, rebuilt whenever the
// list changes, with "Add account" under them.
class ManageAccountsPage : public QWidget {
    Q_OBJECT
public:
    explicit ManageAccountsPage(AccountNotifier &accounts, QWidget *parent = nullptr);

private:
    void rebuild();

    AccountNotifier &_accounts;
    QVBoxLayout *_layout;
    QWidget *_content = nullptr;
};
