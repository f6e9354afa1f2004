/*
 * Describes Pid as a record: local first, then the optional source.
 */
#include "ffi/api/vcard/Pid.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(Pid, local, source)
