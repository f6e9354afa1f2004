#pragma once

#include "ffi/api/types/AccountUsage.h"

namespace tvmcore {

class AccountSession;

// How much storage the account takes. Per folder, in list order: the bytes
// of its sealed secret rows and of its event log, summed by the database
// without opening anything. Per folder holding files: the bytes its stored
// files take on disk (a missing one counts 0) and which secrets name each
// file, so that the total is exactly what the file check reads.
class StorageUsage {
public:
    static AccountUsage of(const AccountSession &session);
};

} // namespace tvmcore
