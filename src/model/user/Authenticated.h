#pragma once

#include "ffi/api/types/SignInResponse.h"
#include "model/Notifier.h"

#include <QCoro/QCoroTask>

#include <memory>

class AuthPreferences;
class User;

// The sign-in state above all screens: the authentication preferences and
// the signed-in user, or none while signed out.
class Authenticated : public Notifier {
    Q_OBJECT
public:
    explicit Authenticated(AuthPreferences &authPreferences, QObject *parent = nullptr);
    ~Authenticated() override;

    AuthPreferences &authPreferences() { return _authPreferences; }
    User *user() const { return _user.get(); }
    bool isNotSignedIn() const { return !_user; }

    // Runs the user's login, starts the inactivity lock, then publishes the
    // user and notifies. A failed login publishes nothing and drops the user.
    QCoro::Task<void> login(std::unique_ptr<User> user, SignInResponse response);
    // Stops the held user's streams, drops it and notifies. The user is
    // deleted on the next turn of the event loop, after the listeners had
    // the chance to let go of it.
    QCoro::Task<void> logout();

private:
    void drop(std::unique_ptr<User> user);

    AuthPreferences &_authPreferences;
    std::unique_ptr<User> _user;
};
