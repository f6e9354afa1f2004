#pragma once

#include <QPointer>
#include <QWidget>

class SystemMessagesList;
class User;

// The signed-in account's system messages; nothing at all while there are
// none. Follows the user's message list.
class SystemMessages : public QWidget {
    Q_OBJECT
public:
    explicit SystemMessages(User &user, QWidget *parent = nullptr);

    SystemMessagesList *list() const { return _list; }

private:
    void refresh();

    QPointer<User> _user;
    SystemMessagesList *_list = nullptr;
};
