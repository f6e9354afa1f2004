#pragma once

#include "handles/HandleObject.h"

namespace tvmcore {

// The accepting side of a device pairing, behind a PairingAccept handle.
class CorePairingAccept : public HandleObject {
public:
    CorePairingAccept() : HandleObject(HandleType::PairingAccept) {}
};

} // namespace tvmcore
