#pragma once

#include "model/device/DeviceSecurityType.h"

#include <QCoro/QCoroTask>
#include <QString>

class AuthenticationPreference;
class DeviceAuth;

// What the sign-in screen and the device sign-in setting show of an
// account's authentication: a snapshot read in one go.
struct AuthenticationState {
    bool canAuthenticate = false;
    bool isSupported = true;
    bool deviceSignin = false;
    bool multiFactorSignin = false;
    bool preferDeviceVerification = false;
    DeviceSecurityType securityType = DeviceSecurityType::unsupported;

    static QCoro::Task<AuthenticationState>
    load(QString address, AuthenticationPreference &preference, DeviceAuth &device);
};
