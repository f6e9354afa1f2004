#pragma once

#include "ffi/api/types/KeyRenewalProgress.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// After this device renewed the account's keys, or adopted keys another
// device renewed, which of the other trusted devices have been read writing
// under them. A device has moved once a record of its log opens with the
// current keys (the renewing device: from its renewal on). A record sealed
// with retired keys that a device writes past the place it moved at is not
// one it could have written in good faith: it is refused (never applied,
// its log read on past it) and kept here, by its place, for the person to
// see. Kept as one meta value of the account database; every write runs
// inside the caller's transaction. A new renewal starts over.
class RenewalWatch {
public:
    struct Device {
        // The first record of its log read sealed with the current keys.
        std::optional<uint64_t> movedAt;
        // Records refused: sealed with retired keys, past `movedAt`.
        std::set<uint64_t> refused;
    };

    // Reads what the database keeps (nothing watched when it keeps nothing,
    // or something this build cannot read).
    explicit RenewalWatch(const AccountDatabase &db);

    // Starts watching after new keys: every device trusted now but `self`,
    // none of them moved but `renewer` (from the place of its renewal). The
    // renewal follows the devices revoked since the last one watched (or,
    // with none new, the same revocations as the last one).
    static void begin(AccountDatabase &db, const QString &self,
                      std::optional<std::pair<QString, uint64_t>> renewer = std::nullopt);

    // Whether the records of `deviceId` are still awaited under the new keys.
    bool pending(const QString &deviceId) const;
    // A record of `deviceId` at `sequence` opened with the current keys.
    void moved(const QString &deviceId, uint64_t sequence);
    // Whether a record of `deviceId` at `sequence` is taken; one sealed with
    // retired keys past the place the device moved at is not, and is kept.
    bool admits(const QString &deviceId, uint64_t sequence, bool sealedWithRetiredKeys);
    // Writes what changed since it was read.
    void save(AccountDatabase &db);

    // What the application shows: the revoked devices (as they were when
    // revoked) and every other device still trusted.
    static KeyRenewalProgress progress(AccountDatabase &db, const AccountKeyring &keys,
                                       const QString &self);

private:
    struct State {
        // Every device revoked when the keys were renewed, and the ones the
        // renewal followed.
        std::set<QString> revokedBefore;
        std::vector<QString> revoked;
        std::map<QString, Device> devices;
    };
    static State read(const AccountDatabase &db);
    static void write(AccountDatabase &db, const State &state);

    State _state;
    bool _changed = false;
};

} // namespace tvmcore
