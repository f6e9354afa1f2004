/*
 * Describes Startup to the value codec; the account list is its one field.
 */
#include "ffi/api/types/Startup.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(Startup, accounts)
