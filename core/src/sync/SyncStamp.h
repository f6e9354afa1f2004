#pragma once

#include <QString>

#include <cstdint>
#include <utility>

namespace tvmcore {

// One version of a secret, folder or the account name as the sync orders
// them: by clock, then by the id of the device that wrote it.
struct SyncStamp {
    uint64_t clock = 0;
    QString deviceId;

    bool operator==(const SyncStamp &other) const {
        return clock == other.clock && deviceId == other.deviceId;
    }
    bool operator<(const SyncStamp &other) const {
        return std::pair(clock, deviceId) < std::pair(other.clock, other.deviceId);
    }
};

} // namespace tvmcore
