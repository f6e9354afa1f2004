/*
 * Describes SecretRow to the value codec, with the boxed secret as last field.
 */
#include "ffi/api/types/SecretRow.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(SecretRow, id, meta, secret)
