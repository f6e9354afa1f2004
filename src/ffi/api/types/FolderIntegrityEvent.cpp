#include "ffi/api/types/FolderIntegrityEvent.h"

#include "ffi/codec/ValueDescription.h"

TVM_VARIANT(FolderIntegrityEvent_Begin, field0)
TVM_VARIANT(FolderIntegrityEvent_Failure, field0, field1)
TVM_VARIANT(FolderIntegrityEvent_OpenFolder, field0)
TVM_VARIANT(FolderIntegrityEvent_Record)
TVM_VARIANT(FolderIntegrityEvent_CloseFolder, field0)
TVM_VARIANT(FolderIntegrityEvent_Complete)
TVM_UNION(FolderIntegrityEvent)
