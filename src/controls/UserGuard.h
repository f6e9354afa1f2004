#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class Authenticated;
class User;
class UserScope;

// Stands above every signed-in page: while an account is signed in it
// builds its child inside a UserScope of the account's user model, through
// which the page reaches the account's notifiers; while nobody is signed in
// it shows nothing and the child does not exist. On sign-out the child is
// hidden and cut off from the departing user at once, and deleted on a
// later turn, so nothing touches that user again.
class UserGuard : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    UserGuard(Authenticated &authenticated, Builder buildChild, QWidget *parent = nullptr);

    // The child, null while nobody is signed in.
    QWidget *child() const;
    User *user() const { return _user; }

private:
    void follow();
    void letGo();

    Authenticated &_authenticated;
    Builder _build;
    // Still alive when the sign-in state notifies; deleted only after that.
    User *_user = nullptr;
    QPointer<UserScope> _scope;
};
