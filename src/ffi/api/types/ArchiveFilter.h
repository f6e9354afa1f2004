#pragma once

#include "ffi/api/types/Value.h"

// How a query treats the account's archive folder.
struct ArchiveFilter {
    QUuid archiveId{};
    bool includeDocuments = false; // whether documents in the archive are part of the result
};
TVM_VALUE(ArchiveFilter);
