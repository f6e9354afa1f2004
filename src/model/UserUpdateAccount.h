#pragma once

#include "model/SoftwareUpdateAccount.h"

#include <QPointer>

class User;

// The signed-in user as the update check sees it: signed in while the user
// model lives.
class UserUpdateAccount : public SoftwareUpdateAccount {
public:
    explicit UserUpdateAccount(User *user);

    bool isSignedIn() const override;
    MessageManager &messages() override;

private:
    QPointer<User> _user;
};
