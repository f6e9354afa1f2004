/*
 * Caches the clipboard delay of the account last loaded or changed, so that seconds() answers at
 * once.
 */
#include "model/preferences/ClipboardTimeout.h"

#include "model/preferences/AccountPreferences.h"
#include "model/preferences/PreferenceKeys.h"
#include "model/preferences/SecurityPreferences.h"
#include "model/preferences/UserPreferences.h"

ClipboardTimeout::ClipboardTimeout(AccountPreferences &preferences) : _preferences(preferences) {}

ClipboardTimeout &ClipboardTimeout::instance() {
    return UserPreferences::instance().security().clipboardTimeout();
}

QCoro::Task<void> ClipboardTimeout::loadPreferences(QString address) {
    const std::optional<int64_t> seconds =
        co_await _preferences.getInt(address, PreferenceKeys::clipboardTimeout());
    // Only a missing value falls back to 90; a stored 0 stays 0. If the read throws, the previous
    // delay remains.
    _seconds = seconds.value_or(defaultSeconds);
}

QCoro::Task<void> ClipboardTimeout::changeTimeout(QString address, int64_t seconds) {
    co_await _preferences.setInt(address, PreferenceKeys::clipboardTimeout(), seconds);
    _seconds = seconds;
}
