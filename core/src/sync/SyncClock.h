#pragma once

#include <cstdint>
#include <functional>

namespace tvmcore {

// The time as sync reads it, in milliseconds since the epoch: what this
// device's clock stamps on its records and what bounds the clocks it takes.
// Settable so tests can move a computer's clock ahead.
class SyncClock {
public:
    static int64_t nowMs();
    // Null restores the system clock.
    static void set(std::function<int64_t()> clock);
};

} // namespace tvmcore
