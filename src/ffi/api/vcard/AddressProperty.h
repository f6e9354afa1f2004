#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/DeliveryAddress.h"
#include "ffi/api/vcard/Parameters.h"

// A postal address. The contact form replaces its value whenever a part changes.
struct AddressProperty {
    std::optional<QString> group{};
    DeliveryAddress value{};
    std::optional<Parameters> parameters{};
};
TVM_VALUE(AddressProperty);
