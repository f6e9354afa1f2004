#pragma once

#include "ffi/api/types/Value.h"

// One stored file, named by the three parts of its path.
struct ExternalFile {
    QString folderId{};
    QString secretId{};
    QString fileName{};
};
TVM_VALUE(ExternalFile);
