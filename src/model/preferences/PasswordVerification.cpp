#include "model/preferences/PasswordVerification.h"

#include "model/preferences/AccountPreferences.h"
#include "model/preferences/PreferenceKeys.h"

PasswordVerification::PasswordVerification(AccountPreferences &preferences)
    : _preferences(preferences) {}

QCoro::Task<void> PasswordVerification::loadPreferences(QString address) {
    const std::optional<bool> enabled =
        co_await _preferences.getBool(address, PreferenceKeys::verifyAnySecret());
    _enabled = enabled.value_or(false);
}

QCoro::Task<void> PasswordVerification::setEnabled(QString address, bool value) {
    co_await _preferences.setBool(address, PreferenceKeys::verifyAnySecret(), value);
    _enabled = value;
}
