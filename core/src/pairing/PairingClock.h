#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

namespace tvmcore {

// The time as pairing reads it, and how often a waiting side looks at the
// server. Both are settable so tests can pass ten minutes in a moment.
class PairingClock {
public:
    // How long a rendezvous lives once opened.
    static constexpr std::chrono::minutes kLifetime{10};

    static QDateTime now();
    // Null restores the system clock.
    static void set(std::function<QDateTime()> clock);

    static std::chrono::milliseconds pollInterval();
    static void setPollInterval(std::chrono::milliseconds interval);
};

} // namespace tvmcore
