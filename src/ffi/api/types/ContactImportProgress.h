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

// The share of the import done once `item` is being imported: (index + 1) of
// the total that the last `ready` announced, from 0 to 1. Nothing, for an
// open-ended bar, while no total or a total of 0 was announced.
std::optional<double> contactImportFraction(std::optional<uint64_t> total,
                                            const ContactImportProgress_Item &item);
