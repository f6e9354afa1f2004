#include "ffi/api/types/FileTransfersSet.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(FileTransfersSet, uploads, downloads)
