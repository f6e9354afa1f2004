#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class AccountPreferences;

// Whether the owner's identity is verified before any secret is shown.
class PasswordVerification {
public:
    explicit PasswordVerification(AccountPreferences &preferences);

    bool enabled() const { return _enabled; }

    // Off when never set.
    QCoro::Task<void> loadPreferences(QString address);
    // Writes, then takes the value even when the write failed.
    QCoro::Task<void> setEnabled(QString address, bool value);

private:
    AccountPreferences &_preferences;
    bool _enabled = false;
};
