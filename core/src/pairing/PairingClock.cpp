#include "pairing/PairingClock.h"

#include <atomic>
#include <mutex>

namespace tvmcore {
namespace {

std::mutex clockMutex;
std::function<QDateTime()> clockOverride;
std::atomic<int64_t> pollMs{1000};

} // namespace

QDateTime PairingClock::now() {
    {
        const std::lock_guard lock(clockMutex);
        if (clockOverride)
            return clockOverride();
    }
    return QDateTime::currentDateTimeUtc();
}

void PairingClock::set(std::function<QDateTime()> clock) {
    const std::lock_guard lock(clockMutex);
    clockOverride = std::move(clock);
}

std::chrono::milliseconds PairingClock::pollInterval() {
    return std::chrono::milliseconds(pollMs.load());
}

void PairingClock::setPollInterval(std::chrono::milliseconds interval) {
    pollMs.store(interval.count());
}

} // namespace tvmcore
