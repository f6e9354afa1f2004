#pragma once

#include "model/Notifier.h"

#include <QCoro/QCoroTask>
#include <QString>

class AccountPreferences;

// Whether the account's authenticator folder is in use.
class AuthenticatorPreference : public Notifier {
    Q_OBJECT
public:
    explicit AuthenticatorPreference(AccountPreferences &preferences, QObject *parent = nullptr);

    bool enabled() const { return _enabled; }

    // Off when never set; does not notify.
    QCoro::Task<void> loadPreferences(QString address);
    // Writes, takes the value even when the write failed, and notifies.
    QCoro::Task<void> setEnabled(QString address, bool value);

private:
    AccountPreferences &_preferences;
    bool _enabled = false;
};
