#pragma once

#include "ffi/api/types/Value.h"

// What bringing in the secrets a pairing kept aside did: the ones brought
// into the account as new secrets, and the ones that stay in the folder
// that keeps the archive-made copy.
struct KeptAsideIntake {
    uint64_t broughtIn = 0;
    // The folder that took the secrets of folders the account no longer
    // has (its name); empty when there were none.
    QString intoFolder{};
    // Staying: their records do not open with the account's keys.
    uint64_t unopened = 0;
    // Staying: a stored file they name is missing from the copy or damaged.
    uint64_t withoutFiles = 0;
};
TVM_VALUE(KeptAsideIntake);
