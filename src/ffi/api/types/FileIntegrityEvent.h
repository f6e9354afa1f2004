#pragma once

#include "ffi/api/types/ExternalFile.h"
#include "ffi/api/types/IntegrityFailure.h"
#include "ffi/api/types/Value.h"

// the check starts; field0 is a count the application does not read
struct FileIntegrityEvent_Begin {
    uint64_t field0 = 0;
};
TVM_VARIANT_VALUE(FileIntegrityEvent_Begin);

// a problem with the file field0
struct FileIntegrityEvent_Failure {
    ExternalFile field0{};
    IntegrityFailure field1{};
};
TVM_VARIANT_VALUE(FileIntegrityEvent_Failure);

// field1 is a number the application does not read
struct FileIntegrityEvent_OpenFile {
    ExternalFile field0{};
    uint64_t field1 = 0;
};
TVM_VARIANT_VALUE(FileIntegrityEvent_OpenFile);

// field1 more bytes of the file were read
struct FileIntegrityEvent_ReadFile {
    ExternalFile field0{};
    uint64_t field1 = 0;
};
TVM_VARIANT_VALUE(FileIntegrityEvent_ReadFile);

struct FileIntegrityEvent_CloseFile {
    ExternalFile field0{};
};
TVM_VARIANT_VALUE(FileIntegrityEvent_CloseFile);

// the last event of the check
struct FileIntegrityEvent_Complete {};
TVM_VARIANT_VALUE(FileIntegrityEvent_Complete);

// The events of the file integrity check.
struct FileIntegrityEvent : tvm::Union<FileIntegrityEvent_Begin, FileIntegrityEvent_Failure,
                                       FileIntegrityEvent_OpenFile, FileIntegrityEvent_ReadFile,
                                       FileIntegrityEvent_CloseFile, FileIntegrityEvent_Complete> {
    using Union::Union;
};
TVM_VALUE(FileIntegrityEvent);
