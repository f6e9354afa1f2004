#pragma once

#include "ffi/api/types/OfferEvent.h"
#include "ffi/api/types/TrustedDevice.h"

#include <QString>

// The device that joined the account through a pairing offer, as the
// offering side names it at once (so a device that took the link without
// leave can be revoked): its computer name, else its model, and its kind.
// Name and kind are the joining device's own description of itself; its
// public id is what no other device can claim.
struct JoinedDevice {
    TrustedDevice device; // as the core library sent it; revoke with it
    QString name;
    bool isDesktop = false;

    // A description that is no JSON object or names no platform still gives
    // a device: named by its public id, of no known desktop kind.
    static JoinedDevice from(const TrustedDevice &device);
    static JoinedDevice from(const OfferEvent_Finished &finished) { return from(finished.field0); }
};
