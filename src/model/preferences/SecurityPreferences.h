#pragma once

#include "model/preferences/AuthenticatorPreference.h"
#include "model/preferences/ClipboardTimeout.h"
#include "model/preferences/PasswordCheck.h"
#include "model/preferences/PasswordVerification.h"

class AccountPreferences;

// The security settings of the signed-in account.
class SecurityPreferences {
public:
    explicit SecurityPreferences(AccountPreferences &preferences);

    PasswordCheck &passwordCheck() { return _passwordCheck; }
    PasswordVerification &passwordVerification() { return _passwordVerification; }
    AuthenticatorPreference &authenticator() { return _authenticator; }
    ClipboardTimeout &clipboardTimeout() { return _clipboardTimeout; }

private:
    PasswordCheck _passwordCheck;
    PasswordVerification _passwordVerification;
    AuthenticatorPreference _authenticator;
    ClipboardTimeout _clipboardTimeout;
};
