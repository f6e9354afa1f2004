#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "model/preferences/AuthenticationState.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

// The row under a sign-in road: the road switch where one is offered, then
// "Add account" or "Manage accounts".
class SigninButtonActions : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<AccountInfo> accounts;
        bool usePassword = false;
        std::optional<AuthenticationState> state;
        std::function<void()> onSwitchAccount;
        std::function<void()> onUseDevice;
        std::function<void()> onUsePassword;
    };

    explicit SigninButtonActions(Options options, QWidget *parent = nullptr);

    // The device road is offered: the device can verify its owner and the
    // account signs in with it alone.
    static bool deviceOffered(const AuthenticationState &state);
    static bool isPasswordRoad(bool usePassword, const AuthenticationState &state);
};
