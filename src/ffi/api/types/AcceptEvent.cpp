/*
 * Describes the pairing events for the codec: each variant with its fields, then the union over
 * them. The variants stand in the same order as in the union's declaration.
 */
#include "ffi/api/types/AcceptEvent.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(AcceptEvent_PairingUrl, field0)
TVM_VARIANT(AcceptEvent_Error, field0)
TVM_VARIANT(AcceptEvent_Fetch, field0)
TVM_VARIANT(AcceptEvent_Finished, field0)
TVM_VARIANT(AcceptEvent_CredentialsNeeded, field0)
TVM_VARIANT(AcceptEvent_Code, field0)
TVM_VARIANT(AcceptEvent_OtherServers, field0)
TVM_VARIANT(AcceptEvent_KeptAside, count, folder, refused)
TVM_UNION(AcceptEvent)
