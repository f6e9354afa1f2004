#pragma once

#include "model/AutoLock.h"
#include "model/preferences/AuthenticationPreference.h"

#include <QCoro/QCoroTask>
#include <QString>

class AccountPreferences;

// The authentication preference and the inactivity lock, held together by
// the sign-in state for the whole process.
class AuthPreferences {
public:
    explicit AuthPreferences(AccountPreferences &preferences,
                             std::chrono::milliseconds minuteLength = std::chrono::minutes(1));

    static AuthPreferences &instance();

    AuthenticationPreference &authentication() { return _authentication; }
    AutoLock &autoLock() { return _autoLock; }

    // Clears the account's preferences but keeps device sign-in switched on
    // when it was: the password stays in the secure storage either way.
    QCoro::Task<void> resetToDefaults(QString address);

private:
    AccountPreferences &_preferences;
    AuthenticationPreference _authentication;
    AutoLock _autoLock;
};
