#include "ffi/api/types/FolderUsage.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(FolderUsage, folder, firstSize, secondSize)
