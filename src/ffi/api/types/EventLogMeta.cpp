#include "ffi/api/types/EventLogMeta.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(EventLogMeta, rootCommit)
