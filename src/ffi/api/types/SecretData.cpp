/*
 * Describes SecretData to the value codec: optional id, metadata, then the typed content.
 */
#include "ffi/api/types/SecretData.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SecretData, id, meta, secret)
