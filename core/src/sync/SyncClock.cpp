/*
 * Reads the time from a replaceable function, or from the system clock while none is set.
 */
#include "sync/SyncClock.h"

#include <QDateTime>

#include <mutex>

namespace tvmcore {
namespace {

std::mutex clockMutex;
std::function<int64_t()> clockOverride;

} // namespace

int64_t SyncClock::nowMs() {
    {
        const std::lock_guard lock(clockMutex);
        // Called with the mutex held, so the override must not itself call nowMs or set.
        if (clockOverride)
            return clockOverride();
    }
    return QDateTime::currentMSecsSinceEpoch();
}

void SyncClock::set(std::function<int64_t()> clock) {
    const std::lock_guard lock(clockMutex);
    clockOverride = std::move(clock);
}

} // namespace tvmcore
