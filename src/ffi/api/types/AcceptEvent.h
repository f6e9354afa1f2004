#pragma once

#include "ffi/api/types/AccountInfo.h"
#include "ffi/api/types/KeptAsideWriter.h"
#include "ffi/api/types/Value.h"

#include <vector>

// a pairing link of this device's own to show (a pairing started from a
// server address)
struct AcceptEvent_PairingUrl {
    QString field0{};
};
TVM_VARIANT_VALUE(AcceptEvent_PairingUrl);

// the core library's message
struct AcceptEvent_Error {
    QString field0{};
};
TVM_VARIANT_VALUE(AcceptEvent_Error);

// the address of the account being fetched
struct AcceptEvent_Fetch {
    QString field0{};
};
TVM_VARIANT_VALUE(AcceptEvent_Fetch);

// the account is now on this device
struct AcceptEvent_Finished {
    AccountInfo field0{};
};
TVM_VARIANT_VALUE(AcceptEvent_Finished);

// the pairing's server (its address, without credentials) asks for a user
// name and password; start again with PairUrl_WithLogin
struct AcceptEvent_CredentialsNeeded {
    QString field0{};
};
TVM_VARIANT_VALUE(AcceptEvent_CredentialsNeeded);

// the short code of this pairing's key exchange, shown until the person on
// the offering device has confirmed that it shows the same one
struct AcceptEvent_Code {
    QString field0{};
};
TVM_VARIANT_VALUE(AcceptEvent_Code);

// the servers the other device also syncs with, besides the pairing's own
// (addresses without a login): none of them was added to the account here;
// the person adds them if this device should use them
struct AcceptEvent_OtherServers {
    std::vector<QString> field0{};
};
TVM_VARIANT_VALUE(AcceptEvent_OtherServers);

// secrets added or changed on this device's archive-made copy of the
// account that could not be carried into the paired account: how many the
// copy's own device wrote, the folder that keeps the copy whole, and apart
// from those, by writer, the ones other devices wrote that the account
// refused
struct AcceptEvent_KeptAside {
    uint64_t count = 0;
    QString folder{};
    std::vector<KeptAsideWriter> refused{};
};
TVM_VARIANT_VALUE(AcceptEvent_KeptAside);
// The events of a pairing acceptance, on the joining device.
struct AcceptEvent : tvm::Union<AcceptEvent_PairingUrl, AcceptEvent_Error, AcceptEvent_Fetch,
                                AcceptEvent_Finished, AcceptEvent_CredentialsNeeded,
                                AcceptEvent_Code, AcceptEvent_OtherServers, AcceptEvent_KeptAside> {
    using Union::Union;
};
TVM_VALUE(AcceptEvent);
