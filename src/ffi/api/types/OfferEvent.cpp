#include "ffi/api/types/OfferEvent.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(OfferEvent_PairingUrl, field0)
TVM_VARIANT(OfferEvent_Error, field0)
TVM_VARIANT(OfferEvent_Finished, field0)
TVM_VARIANT(OfferEvent_Confirm, code, device)
TVM_UNION(OfferEvent)
