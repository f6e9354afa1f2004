#pragma once

#include "handles/HandleObject.h"

#include <atomic>

namespace tvmcore {

// The accepting side of a device pairing, behind a PairingAccept handle:
// one pairing per handle.
class CorePairingAccept : public HandleObject {
public:
    CorePairingAccept() : HandleObject(HandleType::PairingAccept) {}

    // False when this handle has already started its pairing.
    bool begin() { return !_started.exchange(true); }

private:
    std::atomic<bool> _started{false};
};

} // namespace tvmcore
