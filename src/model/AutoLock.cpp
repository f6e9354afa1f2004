#include "model/AutoLock.h"

#include "model/preferences/AccountPreferences.h"
#include "model/preferences/AuthPreferences.h"
#include "model/preferences/PreferenceKeys.h"

#include <limits>

AutoLock::AutoLock(AccountPreferences &preferences, std::chrono::milliseconds minuteLength,
                   QObject *parent)
    : Notifier(parent), _preferences(preferences), _minuteLength(minuteLength) {
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &AutoLock::expire);
}

AutoLock &AutoLock::instance() {
    return AuthPreferences::instance().autoLock();
}

std::chrono::milliseconds AutoLock::countdown() const {
    return _timer.isActive() ? std::chrono::milliseconds(_timer.interval())
                             : std::chrono::milliseconds(0);
}

int AutoLock::interval() const {
    // A timer counts milliseconds in an int; a longer timeout waits as long
    // as a timer can (about 24 days) rather than overflowing into a short one.
    constexpr int64_t longest = std::numeric_limits<int>::max();
    const int64_t minute = std::max<int64_t>(_minuteLength.count(), 1);
    return int(_timeoutMinutes > longest / minute ? longest : _timeoutMinutes * minute);
}

bool AutoLock::start() {
    stop();
    _isArmed = true;
    if (_timeoutMinutes <= 0)
        return false;
    _isExpired = false;
    _timer.start(interval());
    _isRunning = true;
    return true;
}

void AutoLock::stop() {
    _timer.stop();
    _isRunning = false;
}

void AutoLock::restart() {
    if (!_isRunning)
        return;
    stop();
    start();
}

void AutoLock::cancel() {
    _isExpired = false;
    _isArmed = false;
    stop();
}

QCoro::Task<void> AutoLock::changeTimeout(QString address, int64_t minutes) {
    co_await _preferences.setInt(address, PreferenceKeys::autoLockTimeout(), minutes);
    _timeoutMinutes = minutes;
    if (minutes <= 0)
        stop();
    else if (_isArmed)
        start();
}

QCoro::Task<void> AutoLock::loadAutoLockTimeout(QString address) {
    const std::optional<int64_t> minutes =
        co_await _preferences.getInt(address, PreferenceKeys::autoLockTimeout());
    _timeoutMinutes = minutes.value_or(defaultTimeoutMinutes);
    // A countdown that already runs for this timeout keeps its time; after
    // "Never" (or another length) the armed lock counts the new timeout. An
    // expiry is left to the monitor that signs out.
    if (_timeoutMinutes <= 0)
        stop();
    else if (_isArmed && !_isExpired && !(_isRunning && _timer.interval() == interval()))
        start();
}

void AutoLock::expire() {
    _isExpired = true;
    notifyListeners();
}
