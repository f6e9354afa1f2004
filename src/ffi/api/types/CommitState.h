#pragma once

#include "ffi/api/types/Value.h"

// The commit that one side of the account has reached.
struct CommitState {
    QString commit{};
};
TVM_VALUE(CommitState);
