#pragma once

#include <QPointer>
#include <QWidget>

class User;

// Everything about the signed-in account as a whole: its facts and name,
// setup and report, backups, moving data in and out, and the danger zone.
// The authenticator export shows while the account has that folder.
class ManageAccountSettings : public QWidget {
    Q_OBJECT
public:
    explicit ManageAccountSettings(User &user, QWidget *parent = nullptr);

protected:
    // The danger zone's border and title follow the theme at once.
    void changeEvent(QEvent *event) override;

private:
    void build();

    bool _dark = false;
    bool _withAuthenticator = false;
    QPointer<User> _user;
    QWidget *_content = nullptr;
};
