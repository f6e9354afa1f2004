#pragma once

#include "ffi/api/types/ImportFormat.h"
#include "ffi/api/types/Value.h"

// What to import from another password manager's export.
struct ImportTarget {
    ImportFormat format = ImportFormat::onePasswordCsv;
    QString path{};
    QString folderName{};
};
TVM_VALUE(ImportTarget);
