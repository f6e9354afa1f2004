#pragma once

#include "ffi/api/types/AccountFileUsage.h"
#include "ffi/api/types/AccountFolderUsage.h"
#include "ffi/api/types/Value.h"

// The storage report of the account.
struct AccountUsage {
    AccountFolderUsage folders{};
    AccountFileUsage files{};
};
TVM_VALUE(AccountUsage);
