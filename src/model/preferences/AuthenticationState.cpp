#include "model/preferences/AuthenticationState.h"

#include "model/device/DeviceAuth.h"
#include "model/preferences/AuthenticationPreference.h"

QCoro::Task<AuthenticationState> AuthenticationState::load(QString address,
                                                           AuthenticationPreference &preference,
                                                           DeviceAuth &device) {
    AuthenticationState state;
    state.canAuthenticate = co_await device.canAuthenticate();
    state.isSupported = DeviceAuth::isSupported();
    state.deviceSignin = co_await preference.getDeviceSigninEnabled(address);
    state.multiFactorSignin = co_await preference.getMultiFactorSigninEnabled(address);
    state.preferDeviceVerification = co_await preference.getDeviceVerificationEnabled(address);
    state.securityType = co_await device.getDeviceSecurityType();
    co_return state;
}
