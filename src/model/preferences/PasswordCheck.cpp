#include "model/preferences/PasswordCheck.h"

#include "model/preferences/AccountPreferences.h"
#include "model/preferences/PreferenceKeys.h"

// The build's breach-check service comes from src/CMakeLists.txt, for this
// file only.
#ifndef TVM_BREACH_CHECK_URL
#error "TVM_BREACH_CHECK_URL is set by the build"
#endif

PasswordCheck::PasswordCheck(AccountPreferences &preferences) : _preferences(preferences) {}

QString PasswordCheck::server() const {
    // A stored empty text names no service.
    if (_serverUrl && !_serverUrl->trimmed().isEmpty())
        return *_serverUrl;
    return builtInServer();
}

QString PasswordCheck::builtInServer() {
    return QStringLiteral(TVM_BREACH_CHECK_URL).trimmed();
}

QCoro::Task<void> PasswordCheck::loadPreferences(QString address) {
    const std::optional<QString> server =
        co_await _preferences.getString(address, PreferenceKeys::hashCheckServer());
    const std::optional<bool> enabled =
        co_await _preferences.getBool(address, PreferenceKeys::hashCheckEnabled());
    _serverUrl = server;
    _enabled = enabled.value_or(true);
}

QCoro::Task<void> PasswordCheck::setEnabled(QString address, bool value) {
    co_await _preferences.setBool(address, PreferenceKeys::hashCheckEnabled(), value);
    _enabled = value;
}

QCoro::Task<bool> PasswordCheck::setServer(QString address, QString url) {
    const bool stored =
        co_await _preferences.setString(address, PreferenceKeys::hashCheckServer(), url);
    _serverUrl = url;
    co_return stored;
}
