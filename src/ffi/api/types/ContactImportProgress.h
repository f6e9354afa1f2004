#pragma once

#include "ffi/api/types/Value.h"

// the number of contacts the import goes through
struct ContactImportProgress_Ready {
    uint64_t total = 0;
};
TVM_VARIANT_VALUE(ContactImportProgress_Ready);

// the contact at index (from 0) is being imported
struct ContactImportProgress_Item {
    QString label{};
    uint64_t index = 0;
};
TVM_VARIANT_VALUE(ContactImportProgress_Item);

// The progress events of a contacts import.
struct ContactImportProgress : tvm::Union<ContactImportProgress_Ready, ContactImportProgress_Item> {
    using Union::Union;
};
TVM_VALUE(ContactImportProgress);
