#include "ffi/api/types/ImportResult.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(ImportSkippedRow, file, line, reason)
TVM_RECORD(ImportResult, folder, skipped, notice)
