#include "model/preferences/UserPreferences.h"

#include "model/AutoLock.h"
#include "model/ThemeManager.h"
#include "model/preferences/AccountPreferences.h"
#include "model/preferences/AuthPreferences.h"

UserPreferences::UserPreferences(AccountPreferences &preferences, AutoLock &autoLock)
    : _preferences(preferences), _autoLock(autoLock), _security(preferences),
      _shortcuts(preferences), _gridView(preferences) {}

UserPreferences &UserPreferences::instance() {
    // Lives until the process ends, past the application object.
    static auto *preferences =
        new UserPreferences(AccountPreferences::instance(), AuthPreferences::instance().autoLock());
    return *preferences;
}

QCoro::Task<void> UserPreferences::loadPreferences(QString address) {
    co_await _autoLock.loadAutoLockTimeout(address);
    co_await _security.passwordCheck().loadPreferences(address);
    co_await _security.passwordVerification().loadPreferences(address);
    co_await _security.authenticator().loadPreferences(address);
    co_await _security.clipboardTimeout().loadPreferences(address);
    co_await _shortcuts.loadPreferences(address);
}

QCoro::Task<void> UserPreferences::resetToDefaults(QString address, ThemeManager &themes) {
    co_await _preferences.clear(address);
    co_await _shortcuts.resetPreferences(address);
    co_await themes.loadThemePreference(address);
    co_await _autoLock.loadAutoLockTimeout(address);
    co_await _security.passwordCheck().loadPreferences(address);
    // The rest of what is held here goes back to its default at once too,
    // so that no page or copy keeps working with a value that was reset.
    co_await _security.passwordVerification().loadPreferences(address);
    co_await _security.clipboardTimeout().loadPreferences(address);
    co_await _security.authenticator().loadPreferences(address);
    _gridView.forget();
    _security.authenticator().notifyListeners();
}

QCoro::Task<bool> UserPreferences::clearAll(QString address) {
    const bool cleared = co_await _preferences.clear(address);
    co_return cleared;
}
