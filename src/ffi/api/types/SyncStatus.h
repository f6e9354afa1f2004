#pragma once

#include "ffi/api/types/CommitState.h"
#include "ffi/api/types/Value.h"

// How far one side of the account (this device or a server) has got.
struct SyncStatus {
    QString root{}; // carried, not read
    CommitState identity{};
    CommitState account{};
    CommitState device{};
    std::optional<CommitState> files{};
    std::vector<std::pair<QUuid, CommitState>> folders{}; // by folder id
};
TVM_VALUE(SyncStatus);
