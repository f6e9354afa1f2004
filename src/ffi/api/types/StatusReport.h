#pragma once

#include "ffi/api/types/FileTransfersSet.h"
#include "ffi/api/types/Origin.h"
#include "ffi/api/types/SyncStatus.h"
#include "ffi/api/types/Value.h"

// This device's status beside every server's, with the files still to move.
struct StatusReport {
    SyncStatus local{};
    std::vector<std::pair<Origin, std::pair<SyncStatus, FileTransfersSet>>> remotes{};
    // This device holds the account from a backup archive and no device of
    // the account has paired it: the others take none of its changes.
    bool unpaired = false;
};
TVM_VALUE(StatusReport);
