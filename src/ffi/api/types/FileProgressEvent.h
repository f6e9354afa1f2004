#pragma once

#include "ffi/api/types/SyncResult.h"
#include "ffi/api/types/Value.h"

struct FileProgressEvent_Write {
    QString name{};
};
TVM_VARIANT_VALUE(FileProgressEvent_Write);

struct FileProgressEvent_Move {
    QString name{};
};
TVM_VARIANT_VALUE(FileProgressEvent_Move);

struct FileProgressEvent_Delete {
    QString name{};
};
TVM_VARIANT_VALUE(FileProgressEvent_Delete);

struct FileProgressEvent_Done {
    std::optional<QUuid> folderId{};
    std::optional<QUuid> secretId{};
    SyncResult syncResult{};
};
TVM_VARIANT_VALUE(FileProgressEvent_Done);

// One step of a change to a secret; the stream ends with `done`.
struct FileProgressEvent : tvm::Union<FileProgressEvent_Write, FileProgressEvent_Move,
                                      FileProgressEvent_Delete, FileProgressEvent_Done> {
    using Union::Union;
};
TVM_VALUE(FileProgressEvent);
