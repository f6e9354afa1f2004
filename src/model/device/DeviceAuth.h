#pragma once

#include "model/device/DeviceSecurityAuth.h"
#include "model/device/DeviceSecurityType.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Device sign-in: each account's password kept in the secure storage under
// the account address, read, replaced or deleted only after the owner has
// been verified. One operation runs at a time, so that prompts never stack;
// a second request waits for the first. After each prompt the application
// window is brought back to the front.
class DeviceAuth : public QObject {
    Q_OBJECT
public:
    // The process-wide instance over the platform's own services.
    static DeviceAuth &instance();

    explicit DeviceAuth(DeviceSecurityAuth security,
                        std::function<void()> restoreWindow = defaultWindowRestore,
                        QObject *parent = nullptr);

    const DeviceSecurityAuth &security() const { return _security; }

    QCoro::Task<bool> canAuthenticate();
    QCoro::Task<DeviceSecurityType> getDeviceSecurityType();
    // Verifies the owner; any failure is false.
    QCoro::Task<bool> authenticate();
    // Stores the password; replacing a stored one needs the owner. False when refused.
    QCoro::Task<bool> upsertAccountPassword(QString address, QString password);
    // The stored password after verifying the owner; nothing when refused or absent.
    QCoro::Task<std::optional<QString>> readAccountPassword(QString address);
    // Deletes the stored password after verifying the owner; false when refused.
    QCoro::Task<bool> deleteAccountPassword(QString address);
    // Deletes the stored password without asking the owner, for an account
    // that no longer exists: what it would unlock is gone. Throws the
    // storage's failure only when a password was stored: without one there
    // is nothing to remove, even from a keyring that cannot be used.
    QCoro::Task<void> forgetDeletedAccountPassword(QString address, bool stored);

    // Device sign-in is offered on every desktop platform; canAuthenticate
    // tells whether this device can verify its owner.
    static bool isSupported() { return true; }

    // Raises and activates the application's top-level window.
    static void defaultWindowRestore();

signals:
    void released();

private:
    class Turn;
    QCoro::Task<void> waitForTurn();

    DeviceSecurityAuth _security;
    std::function<void()> _restoreWindow;
    bool _busy = false;
};
