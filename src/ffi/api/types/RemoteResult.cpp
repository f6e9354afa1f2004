/*
 * Describes RemoteResult to the value codec: the server first, then its result.
 */
#include "ffi/api/types/RemoteResult.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(RemoteResult, origin, result)
