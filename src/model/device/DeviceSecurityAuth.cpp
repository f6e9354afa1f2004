/*
 * Puts a capability test in front of the owner prompt. The general device check is asked only when
 * biometrics are unavailable, and either one is enough to go on to the prompt.
 */
#include "model/device/DeviceSecurityAuth.h"

#include "platform/LocalAuthentication.h"

QCoro::Task<bool> DeviceSecurityAuth::authenticate(QString reason) {
    const bool biometrics = co_await _localAuthentication.canCheckBiometrics();
    bool supported = biometrics;
    if (!supported) {
        const bool deviceSupported = co_await _localAuthentication.isDeviceSupported();
        supported = deviceSupported;
    }
    if (!supported)
        co_return false;
    const bool verified = co_await _localAuthentication.authenticate(std::move(reason));
    co_return verified;
}
