#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

class AccountPreferences;

// Seconds after which a copied secret is cleared from the clipboard; zero or
// less never clears it.
class ClipboardTimeout {
public:
    static constexpr int64_t defaultSeconds = 90;

    explicit ClipboardTimeout(AccountPreferences &preferences);

    // The process-wide instance, the one that the user preferences hold.
    static ClipboardTimeout &instance();

    int64_t seconds() const { return _seconds; }

    // 90 seconds when never set.
    QCoro::Task<void> loadPreferences(QString address);
    // Writes, then takes the value even when the write failed.
    QCoro::Task<void> changeTimeout(QString address, int64_t seconds);

private:
    AccountPreferences &_preferences;
    int64_t _seconds = defaultSeconds;
};
