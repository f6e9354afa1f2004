#include "ffi/api/types/ExternalFile.h"

#include "ffi/codec/ValueDescription.h"

TVM_RECORD(ExternalFile, folderId, secretId, fileName)
