#pragma once

#include <QWidget>

class User;

// Makes the signed-in user's model reachable from the signed-in pages. The
// user guard creates it; outside of it there is no user.
class UserScope : public QWidget {
    Q_OBJECT
public:
    explicit UserScope(User *user, QWidget *parent = nullptr);

    User *user() const { return _user; }

    // Puts the one child of the scope in place, filling it.
    void setChild(QWidget *child);

    // The user of the nearest scope at or above the widget; nullptr when the
    // widget is not inside a user scope.
    static User *of(const QWidget *widget);

private:
    User *_user;
};
