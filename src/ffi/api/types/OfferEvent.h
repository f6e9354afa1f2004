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

// The events of a pairing offer, on the offering device.
struct OfferEvent : tvm::Union<OfferEvent_PairingUrl, OfferEvent_Error, OfferEvent_Finished> {
    using Union::Union;
};
TVM_VALUE(OfferEvent);
