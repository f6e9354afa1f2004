/*
 * Adapts a user held by a self-clearing pointer; messages() dereferences it, so isSignedIn() must
 * be true first.
 */
#include "model/UserUpdateAccount.h"

#include "model/user/User.h"

UserUpdateAccount::UserUpdateAccount(User *user) : _user(user) {}

bool UserUpdateAccount::isSignedIn() const {
    return !_user.isNull();
}

MessageManager &UserUpdateAccount::messages() {
    return _user->messages();
}
