#pragma once

#include "ffi/api/types/DocumentCount.h"
#include "model/user/User.h"

#include <cstdint>

namespace tvmtest {

// The secrets of every folder, as the drawer counts them.
inline uint64_t secretsCounted(const User &user) {
    uint64_t total = 0;
    for (const VaultCount &vault : user.documentCount().vaults)
        total += vault.count;
    return total;
}

} // namespace tvmtest
