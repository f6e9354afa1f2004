#pragma once

#include "ffi/api/types/IntegrityFailure.h"
#include "ffi/api/types/Value.h"

// the check starts; field0 is a count the application does not read
struct FolderIntegrityEvent_Begin {
    uint64_t field0 = 0;
};
TVM_VARIANT_VALUE(FolderIntegrityEvent_Begin);

// a problem in the folder named by field0
struct FolderIntegrityEvent_Failure {
    QString field0{};
    IntegrityFailure field1{};
};
TVM_VARIANT_VALUE(FolderIntegrityEvent_Failure);

struct FolderIntegrityEvent_OpenFolder {
    QString field0{};
};
TVM_VARIANT_VALUE(FolderIntegrityEvent_OpenFolder);

// one record of the open folder was examined
struct FolderIntegrityEvent_Record {};
TVM_VARIANT_VALUE(FolderIntegrityEvent_Record);

struct FolderIntegrityEvent_CloseFolder {
    QString field0{};
};
TVM_VARIANT_VALUE(FolderIntegrityEvent_CloseFolder);

// the last event of the check
struct FolderIntegrityEvent_Complete {};
TVM_VARIANT_VALUE(FolderIntegrityEvent_Complete);

// The events of the account integrity check.
struct FolderIntegrityEvent
    : tvm::Union<FolderIntegrityEvent_Begin, FolderIntegrityEvent_Failure,
                 FolderIntegrityEvent_OpenFolder, FolderIntegrityEvent_Record,
                 FolderIntegrityEvent_CloseFolder, FolderIntegrityEvent_Complete> {
    using Union::Union;
};
TVM_VALUE(FolderIntegrityEvent);
