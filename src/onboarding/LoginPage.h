#pragma once

#include "ffi/api/types/AccountInfo.h"

#include <QWidget>

class AppModel;
class AuthenticateAccount;

// The sign-in page of one account, at /accounts/ followed by its address or
// name. An exact address wins over a name; a text that names no account
// shows "Account Not Found".
class LoginPage : public QWidget {
    Q_OBJECT
public:
    LoginPage(AppModel &model, const QString &accountSegment, bool signout,
              bool configurePreferences, QWidget *parent = nullptr);

    // Null when no account matched.
    AuthenticateAccount *authenticate() const { return _authenticate; }

private:
    AuthenticateAccount *_authenticate = nullptr;
};
