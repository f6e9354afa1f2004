#pragma once

#include "ffi/api/types/Origin.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class ElidedLabel;
class QVBoxLayout;
class User;

// The name the account gives a server, following the user's servers; empty
// when the list holds no server with its address.
class ServerName : public QWidget {
    Q_OBJECT
public:
    ServerName(User &user, Origin server, QWidget *parent = nullptr);

    QString name() const;

private:
    void follow();

    QPointer<User> _user;
    Origin _server;
    ElidedLabel *_label;
};

// One server: its name with the rename and delete menu, then its sync status.
class ServerView : public QWidget {
    Q_OBJECT
public:
    enum class ServerAction { edit, delete_ };

    ServerView(User &user, Origin server, QWidget *parent = nullptr);

    const Origin &server() const { return _server; }

private:
    static QCoro::Task<void> rename(QPointer<ServerView> self);
    static QCoro::Task<void> remove(QPointer<ServerView> self);

    QPointer<User> _user;
    Origin _server;
};

// The page of the server whose address the route names: looked up on every
// build, "Failed to load server" when the account has no such server.
class ManageServer : public QWidget {
    Q_OBJECT
public:
    ManageServer(User &user, QString url, QWidget *parent = nullptr);

signals:
    // The look-up has answered and the page shows its outcome.
    void loaded();

private:
    QCoro::Task<void> load();
    void setContent(QWidget *content);

    QPointer<User> _user;
    QString _url;
    QVBoxLayout *_column;
    QWidget *_content = nullptr;
};
