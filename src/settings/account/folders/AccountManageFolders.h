#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class ManagedFolderList;
class User;

// The account's folders, with importing and creating a folder. A tap on a folder opens its
// settings page.
class AccountManageFolders : public QWidget {
    Q_OBJECT
public:
    explicit AccountManageFolders(User &user, QWidget *parent = nullptr);

    ManagedFolderList *list() const { return _list; }

private:
    static QCoro::Task<void> importFolder(QPointer<AccountManageFolders> self, QPointer<User> user);
    static QCoro::Task<void> create(QPointer<AccountManageFolders> self, QPointer<User> user);

    QPointer<User> _user;
    ManagedFolderList *_list;
};
