#pragma once

#include "ffi/api/types/DocumentCount.h"
#include "ffi/api/types/Summary.h"
#include "ffi/api/types/SysMessageCount.h"

#include <vector>

namespace tvmcore {

class AccountDatabase;
class AccountKeyring;

// The counts a signed-in account starts from.
class AccountCounts {
public:
    // Per folder (every folder given, in its order, empty ones with 0), per
    // secret type (by type id), per tag (by name) and favourites. A secret
    // whose metadata does not open counts for its folder only.
    static DocumentCount documents(const AccountDatabase &db, const AccountKeyring &keys,
                                   const std::vector<Summary> &folders);
    static SysMessageCount messages(const AccountDatabase &db);
};

} // namespace tvmcore
