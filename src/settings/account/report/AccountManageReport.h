#pragma once

#include "ffi/api/types/AccountFileUsage.h"
#include "ffi/api/types/AccountFolderUsage.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class User;

// "Folders": each folder with the storage it takes, then the account's
// integrity check beside the total.
class FolderUsageView : public QWidget {
    Q_OBJECT
public:
    FolderUsageView(User &user, const AccountFolderUsage &usage, QWidget *parent = nullptr);
};

// "Files": each folder's number of files and their size, then the total
// with the file check.
class FileUsageView : public QWidget {
    Q_OBJECT
public:
    FileUsageView(User &user, const AccountFileUsage &usage, QWidget *parent = nullptr);
};

// "Server status": how every server of the account stands beside this
// device, each linked by its name to its page.
class AccountStatus : public QWidget {
    Q_OBJECT
public:
    explicit AccountStatus(User &user, QWidget *parent = nullptr);
};

// The account report: asks the core library for the usage once, when the
// page is made, so the folder check runs once per visit.
class AccountManageReport : public QWidget {
    Q_OBJECT
public:
    explicit AccountManageReport(User &user, QWidget *parent = nullptr);

private:
    QCoro::Task<void> load();
    void setContent(QWidget *content);

    QPointer<User> _user;
    bool _hasServers = false;
    QPointer<QWidget> _content;
};
