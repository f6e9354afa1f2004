#pragma once

#include "model/Notifier.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>

class AccountPreferences;

// The inactivity lock: a one-shot countdown of the account's timeout that
// activity restarts. When it runs out the lock only marks itself expired and
// notifies; the signed-in pages' monitor reacts to that, so a sign-out never
// runs inside the timer's callback. A timeout of zero or below is off.
class AutoLock : public Notifier {
    Q_OBJECT
public:
    static constexpr int64_t defaultTimeoutMinutes = 30;

    // minuteLength is the length of one minute of timeout, shortened by tests.
    explicit AutoLock(AccountPreferences &preferences,
                      std::chrono::milliseconds minuteLength = std::chrono::minutes(1),
                      QObject *parent = nullptr);

    // The process-wide lock, the one that the authentication preferences hold.
    static AutoLock &instance();

    int64_t timeoutMinutes() const { return _timeoutMinutes; }
    bool isRunning() const { return _isRunning; }
    bool isExpired() const { return _isExpired; }
    // A login started the lock and no expiry ended it since, whether or not
    // a countdown runs ("Never" runs none).
    bool isArmed() const { return _isArmed; }
    // The length of the running countdown; zero while none runs.
    std::chrono::milliseconds countdown() const;

    // Starts a fresh countdown, cancelling any earlier one, and arms the
    // lock; false (and stopped) when the lock is off.
    bool start();
    void stop();
    // Starts afresh, only while running: activity keeps the account open.
    void restart();
    // Clears the expiry, stops and disarms.
    void cancel();

    // Stores the timeout and takes it even when the write failed; a timeout
    // that is off stops the countdown, any other starts it afresh while the
    // lock is armed, so that a delay chosen after "Never" counts at once.
    QCoro::Task<void> changeTimeout(QString address, int64_t minutes);
    // Reads the timeout (30 minutes when never set) and leaves the countdown
    // as that value promises: stopped when it is off; while the lock is
    // armed, counting it, the running countdown kept when it already counts
    // that length. Not yet armed (before a login starts it), nothing starts.
    QCoro::Task<void> loadAutoLockTimeout(QString address);

private:
    void expire();
    // The countdown's length in milliseconds for the current timeout.
    int interval() const;

    AccountPreferences &_preferences;
    std::chrono::milliseconds _minuteLength;
    QTimer _timer;
    int64_t _timeoutMinutes = defaultTimeoutMinutes;
    bool _isRunning = false;
    bool _isExpired = false;
    bool _isArmed = false;
};
