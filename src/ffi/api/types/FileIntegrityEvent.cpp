#include "ffi/api/types/FileIntegrityEvent.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(FileIntegrityEvent_Begin, field0)
TVM_VARIANT(FileIntegrityEvent_Failure, field0, field1)
TVM_VARIANT(FileIntegrityEvent_OpenFile, field0, field1)
TVM_VARIANT(FileIntegrityEvent_ReadFile, field0, field1)
TVM_VARIANT(FileIntegrityEvent_CloseFile, field0)
TVM_VARIANT(FileIntegrityEvent_Complete)
TVM_UNION(FileIntegrityEvent)
