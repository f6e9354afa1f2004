#include "model/preferences/AuthenticationState.h"

#include "model/Detached.h"
#include "model/device/DeviceAuth.h"
#include "model/preferences/AuthenticationPreference.h"

QCoro::Task<AuthenticationState> AuthenticationState::load(QString address,
                                                           AuthenticationPreference &preference,
                                                           DeviceAuth &device) {
    // The window that asked may close, and take its model with it, while a
    // read is out: nothing is touched again once either is gone.
    const TaskGuard guard{&preference, &device};
    AuthenticationState state;
    state.canAuthenticate = co_await device.canAuthenticate();
    guard.check();
    state.isSupported = DeviceAuth::isSupported();
    state.deviceSignin = co_await preference.getDeviceSigninEnabled(address);
    guard.check();
    state.multiFactorSignin = co_await preference.getMultiFactorSigninEnabled(address);
    guard.check();
    state.preferDeviceVerification = co_await preference.getDeviceVerificationEnabled(address);
    guard.check();
    state.securityType = co_await device.getDeviceSecurityType();
    co_return state;
}
