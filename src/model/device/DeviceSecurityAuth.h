#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class LocalAuthentication;
class SecureStorage;

// The two operating-system services behind device sign-in: the secure
// storage that keeps each account's password under its address, and the
// owner verification that guards it.
class DeviceSecurityAuth {
public:
    static inline const QString defaultReason =
        QStringLiteral("Authenticate to manage the account password");

    DeviceSecurityAuth(SecureStorage &secureStorage, LocalAuthentication &localAuthentication)
        : _secureStorage(secureStorage), _localAuthentication(localAuthentication) {}

    SecureStorage &secureStorage() const { return _secureStorage; }
    LocalAuthentication &localAuthentication() const { return _localAuthentication; }

    // Asks the owner when the device can verify them at all; false without a
    // prompt otherwise.
    QCoro::Task<bool> authenticate(QString reason = defaultReason);

private:
    SecureStorage &_secureStorage;
    LocalAuthentication &_localAuthentication;
};
