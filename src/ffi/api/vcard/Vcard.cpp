#include "ffi/api/vcard/Vcard.h"

#include "ffi/codec/ValueDescription.h"

// PLACEHOLDER: see Vcard.h.
TVM_RECORD(Vcard)
