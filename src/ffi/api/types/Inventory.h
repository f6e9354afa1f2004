#pragma once

#include "ffi/api/types/Summary.h"
#include "ffi/api/types/Value.h"

// What a backup archive holds.
struct Inventory {
    QString address{};
    Summary identity{}; // not read
    std::vector<Summary> folders{};
    bool exists = false; // an account with this address is already on this device
    // that account's name as this device knows it (never the archive's
    // claim); empty when none
    QString existingName{};
};
TVM_VALUE(Inventory);
