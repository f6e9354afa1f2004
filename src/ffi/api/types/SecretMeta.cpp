/*
 * Describes SecretMeta to the value codec, its six fields in declaration order.
 */
#include "ffi/api/types/SecretMeta.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SecretMeta, kind, flags, label, lastUpdated, tags, favorite)
