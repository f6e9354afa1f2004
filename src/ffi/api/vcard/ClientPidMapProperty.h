/*
 * Wraps a ClientPidMap with the optional group and parameters that a card property can carry.
 */
#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/ClientPidMap.h"
#include "ffi/api/vcard/Parameters.h"

// One source of property identifiers.
struct ClientPidMapProperty {
    std::optional<QString> group{};
    ClientPidMap value{};
    std::optional<Parameters> parameters{};
};
TVM_VALUE(ClientPidMapProperty);
