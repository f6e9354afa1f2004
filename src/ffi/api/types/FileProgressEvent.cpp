#include "ffi/api/types/FileProgressEvent.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(FileProgressEvent_Write, name)
TVM_VARIANT(FileProgressEvent_Move, name)
TVM_VARIANT(FileProgressEvent_Delete, name)
TVM_VARIANT(FileProgressEvent_Done, folderId, secretId, syncResult)
TVM_UNION(FileProgressEvent)
