#include "model/user/Authenticated.h"

#include "model/AutoLock.h"
#include "model/preferences/AuthPreferences.h"
#include "model/user/User.h"

#include <QPointer>

#include <utility>

Authenticated::Authenticated(AuthPreferences &authPreferences, QObject *parent)
    : Notifier(parent), _authPreferences(authPreferences) {}

Authenticated::~Authenticated() = default;

QCoro::Task<void> Authenticated::login(std::unique_ptr<User> user, SignInResponse response) {
    const QPointer<Authenticated> alive(this);
    co_await user->login(std::move(response));
    if (!alive)
        co_return;
    _authPreferences.autoLock().start();
    std::unique_ptr<User> previous = std::exchange(_user, std::move(user));
    notifyListeners();
    if (previous)
        drop(std::move(previous));
}

QCoro::Task<void> Authenticated::logout() {
    const QPointer<Authenticated> alive(this);
    if (_user)
        co_await _user->logout();
    if (!alive)
        co_return;
    std::unique_ptr<User> signedOut = std::move(_user);
    notifyListeners();
    if (signedOut)
        drop(std::move(signedOut));
}

void Authenticated::drop(std::unique_ptr<User> user) {
    user.release()->deleteLater();
}
