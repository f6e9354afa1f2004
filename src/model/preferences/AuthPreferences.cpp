/*
 * Ties the sign-in choices and the inactivity lock to one shared AccountPreferences, and resets an
 * account while carrying its device sign-in choice across.
 */
#include "model/preferences/AuthPreferences.h"

#include "model/preferences/AccountPreferences.h"

AuthPreferences::AuthPreferences(AccountPreferences &preferences,
                                 std::chrono::milliseconds minuteLength)
    : _preferences(preferences), _authentication(preferences),
      _autoLock(preferences, minuteLength) {}

AuthPreferences &AuthPreferences::instance() {
    // Lives until the process ends, past the application object.
    static auto *preferences = new AuthPreferences(AccountPreferences::instance());
    return *preferences;
}

QCoro::Task<void> AuthPreferences::resetToDefaults(QString address) {
    // Must be read before the clear, after which the key would read as off. Only true needs
    // writing back.
    const bool deviceSignin = co_await _authentication.getDeviceSigninEnabled(address);
    co_await _preferences.clear(address);
    if (deviceSignin)
        co_await _authentication.setDeviceSigninEnabled(address, true);
}
