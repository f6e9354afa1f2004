#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/AnyProperty.h"
#include "ffi/api/vcard/Parameters.h"

// A property that the card has no field for, by its name as written; its
// value is absent when it has none.
struct ExtensionProperty {
    QString name{};
    std::optional<QString> group{};
    std::optional<AnyProperty> value{};
    std::optional<Parameters> parameters{};
};
TVM_VALUE(ExtensionProperty);
