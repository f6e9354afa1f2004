#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class KeyedRows;
class QLabel;
class User;

// The account's servers in a bordered box, one row per server that leads to
// its page; "No servers yet" without any. Follows the user's servers.
class ServerList : public QWidget {
    Q_OBJECT
public:
    explicit ServerList(User &user, QWidget *parent = nullptr);
    ~ServerList() override;

private:
    void build();

    QPointer<User> _user;
    QLabel *_none;
    std::unique_ptr<KeyedRows> _rows;
};

// The servers page: the list, and "Add server" below it.
class AccountManageServers : public QWidget {
    Q_OBJECT
public:
    explicit AccountManageServers(User &user, QWidget *parent = nullptr);

    // Asks for an address, adds the server and opens its page; a refusal
    // shows the core library's sentence in the banner and stays here.
    static QCoro::Task<void> addServer(QPointer<QWidget> context, QPointer<User> user);
};
