/*
 * Describes all thirteen Parameters fields, in the order the struct declares.
 */
#include "ffi/api/vcard/Parameters.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(Parameters, language, valueType, pref, altId, pid, types, mediaType, calscale, sortAs,
           geo, timezone, label, extensions)
