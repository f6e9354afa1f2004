#pragma once

#include "ffi/api/types/TrustedDevice.h"
#include "ffi/api/types/Value.h"

// the pairing link to show
struct OfferEvent_PairingUrl {
    QString field0{};
};
TVM_VARIANT_VALUE(OfferEvent_PairingUrl);

// the core library's message
struct OfferEvent_Error {
    QString field0{};
};
TVM_VARIANT_VALUE(OfferEvent_Error);

// the new device has joined: its trusted-device record as it introduced
// itself (name and kind in its description), ready to revoke
struct OfferEvent_Finished {
    TrustedDevice field0{};
};
TVM_VARIANT_VALUE(OfferEvent_Finished);

// a device has joined the pairing and waits: the short code of the key
// exchange, which its screen shows too, and the record it introduces itself
// with; nothing is handed over until the person confirms the code
struct OfferEvent_Confirm {
    QString code{};
    TrustedDevice device{};
};
TVM_VARIANT_VALUE(OfferEvent_Confirm);

// The events of a pairing offer, on the offering device.
struct OfferEvent
    : tvm::Union<OfferEvent_PairingUrl, OfferEvent_Error, OfferEvent_Finished, OfferEvent_Confirm> {
    using Union::Union;
};
TVM_VALUE(OfferEvent);
