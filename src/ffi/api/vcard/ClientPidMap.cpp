/*
 * Describes ClientPidMap to the codec, source number before URI.
 */
#include "ffi/api/vcard/ClientPidMap.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(ClientPidMap, source, uri)
