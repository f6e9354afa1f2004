/*
 * Describes PasswordGenerator to the value codec: both numbers first, then the kind.
 */
#include "ffi/api/types/PasswordGenerator.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(PasswordGenerator, count, length, kind)
