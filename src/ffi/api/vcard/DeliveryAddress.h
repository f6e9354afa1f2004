#pragma once

#include "ffi/api/types/Value.h"

// The seven components of an ADR value, in their vCard order.
struct DeliveryAddress {
    std::optional<QString> poBox{};
    std::optional<QString> extendedAddress{};
    std::optional<QString> streetAddress{};
    std::optional<QString> locality{};
    std::optional<QString> region{};
    std::optional<QString> postalCode{};
    std::optional<QString> countryName{};
};
TVM_VALUE(DeliveryAddress);
