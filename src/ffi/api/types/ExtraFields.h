#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/Kind.h"

// What a search-index entry adds to the metadata.
struct ExtraFields {
    std::optional<Kind> contactType{}; // the card's kind, for a contact only
};
TVM_VALUE(ExtraFields);
