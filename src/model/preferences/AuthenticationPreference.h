#pragma once

#include "model/Notifier.h"

#include <QCoro/QCoroTask>
#include <QString>

class AccountPreferences;

// The account's sign-in and identity-check choices. Nothing is held in
// memory: each getter reads its key afresh, and each setter writes and then
// notifies (also when the write failed).
class AuthenticationPreference : public Notifier {
    Q_OBJECT
public:
    explicit AuthenticationPreference(AccountPreferences &preferences, QObject *parent = nullptr);

    // Each is off when never set.
    QCoro::Task<bool> getDeviceSigninEnabled(QString address);
    QCoro::Task<bool> getMultiFactorSigninEnabled(QString address);
    QCoro::Task<bool> getDeviceVerificationEnabled(QString address);

    QCoro::Task<void> setDeviceSigninEnabled(QString address, bool value);
    QCoro::Task<void> setMultiFactorSigninEnabled(QString address, bool value);
    QCoro::Task<void> setDeviceVerificationEnabled(QString address, bool value);

private:
    QCoro::Task<bool> read(QString address, QString key);
    QCoro::Task<void> write(QString address, QString key, bool value);

    AccountPreferences &_preferences;
};
