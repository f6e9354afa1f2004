#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The operating system's check that the device's owner is present
// (biometrics, PIN or the account password). A failure of the mechanism
// itself throws; a refused check is a normal false.
class LocalAuthentication {
public:
    virtual ~LocalAuthentication() = default;

    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    // True when the owner can be verified at all.
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    // Prompts the owner; true when verified.
    virtual QCoro::Task<bool> authenticate(QString reason) = 0;
};
