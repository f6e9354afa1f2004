/*
 * Describes Summary to the value codec, its six fields in declaration order.
 */
#include "ffi/api/types/Summary.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(Summary, header, id, name, cipher, kdf, flags)
