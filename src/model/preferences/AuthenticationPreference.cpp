/*
 * Maps three sign-in switches to their preference keys and funnels them through one read and one
 * write helper. The helpers delegate to AccountPreferences, so a change made there directly is
 * seen by the next getter but notifies nobody here.
 */
#include "model/preferences/AuthenticationPreference.h"

#include "model/preferences/AccountPreferences.h"
#include "model/preferences/PreferenceKeys.h"

AuthenticationPreference::AuthenticationPreference(AccountPreferences &preferences, QObject *parent)
    : Notifier(parent), _preferences(preferences) {}

QCoro::Task<bool> AuthenticationPreference::getDeviceSigninEnabled(QString address) {
    const bool enabled = co_await read(address, PreferenceKeys::deviceSignin());
    co_return enabled;
}

QCoro::Task<bool> AuthenticationPreference::getMultiFactorSigninEnabled(QString address) {
    const bool enabled = co_await read(address, PreferenceKeys::multiFactorSignin());
    co_return enabled;
}

QCoro::Task<bool> AuthenticationPreference::getDeviceVerificationEnabled(QString address) {
    const bool enabled = co_await read(address, PreferenceKeys::preferDeviceVerification());
    co_return enabled;
}

QCoro::Task<void> AuthenticationPreference::setDeviceSigninEnabled(QString address, bool value) {
    co_await write(address, PreferenceKeys::deviceSignin(), value);
}

QCoro::Task<void> AuthenticationPreference::setMultiFactorSigninEnabled(QString address,
                                                                        bool value) {
    co_await write(address, PreferenceKeys::multiFactorSignin(), value);
}

QCoro::Task<void> AuthenticationPreference::setDeviceVerificationEnabled(QString address,
                                                                         bool value) {
    co_await write(address, PreferenceKeys::preferDeviceVerification(), value);
}

// A key that is absent or holds another kind of value comes back as none and reads as off. A
// failure of the store is no such case: it passes through to the getter's caller.
QCoro::Task<bool> AuthenticationPreference::read(QString address, QString key) {
    const std::optional<bool> stored = co_await _preferences.getBool(address, key);
    co_return stored.value_or(false);
}

QCoro::Task<void> AuthenticationPreference::write(QString address, QString key, bool value) {
    // Awaited before notifying, so that a listener that calls a getter again finds the new value.
    // The bool answer is dropped, so a failed write leaves the old one to be read.
    co_await _preferences.setBool(address, key, value);
    notifyListeners();
}
