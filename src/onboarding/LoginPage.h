#pragma once

#include "ffi/api/types/AccountInfo.h"

#include <QWidget>

class AppModel;
class AuthenticateAccount;

// The sign-in page of one account, at /accounts/ followed by its address or
// name (the router resolves it: an exact address wins over a name).
class LoginPage : public QWidget {
    Q_OBJECT
public:
    LoginPage(AppModel &model, const AccountInfo &account, bool signout, bool configurePreferences,
              QWidget *parent = nullptr);

    AuthenticateAccount *authenticate() const { return _authenticate; }

private:
    AuthenticateAccount *_authenticate = nullptr;
};
