#include "ffi/api/types/ImportTarget.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(ImportTarget, format, path, folderName)
