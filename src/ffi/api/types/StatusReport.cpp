/*
 * Describes StatusReport to the value codec: local status, server statuses, then the unpaired
 * flag.
 */
#include "ffi/api/types/StatusReport.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(StatusReport, local, remotes, unpaired)
