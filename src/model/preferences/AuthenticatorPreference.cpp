/*
 * Keeps the authenticator switch in memory, filled by loadPreferences and updated by setEnabled,
 * so enabled() answers without waiting for the store.
 */
#include "model/preferences/AuthenticatorPreference.h"

#include "model/preferences/AccountPreferences.h"
#include "model/preferences/PreferenceKeys.h"

AuthenticatorPreference::AuthenticatorPreference(AccountPreferences &preferences, QObject *parent)
    : Notifier(parent), _preferences(preferences) {}

QCoro::Task<void> AuthenticatorPreference::loadPreferences(QString address) {
    const std::optional<bool> enabled =
        co_await _preferences.getBool(address, PreferenceKeys::authenticatorEnabled());
    _enabled = enabled.value_or(false);
}

QCoro::Task<void> AuthenticatorPreference::setEnabled(QString address, bool value) {
    co_await _preferences.setBool(address, PreferenceKeys::authenticatorEnabled(), value);
    // Assigned before the notification, so that listeners calling enabled() see the new value.
    _enabled = value;
    notifyListeners();
}
