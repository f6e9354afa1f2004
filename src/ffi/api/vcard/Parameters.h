#pragma once

#include "ffi/api/types/Value.h"
#include "ffi/api/vcard/Extension.h"
#include "ffi/api/vcard/Pid.h"
#include "ffi/api/vcard/TimeZoneParameter.h"
#include "ffi/api/vcard/TypeParameter.h"
#include "ffi/api/vcard/ValueType.h"

// The parameter set of one property occurrence. Every field is optional, and
// an absent list differs from an empty one on the wire. The contact form sets
// the first of `types` in place; everything else is carried unchanged.
struct Parameters {
    std::optional<QString> language{};
    std::optional<ValueType> valueType{};
    std::optional<uint8_t> pref{};
    std::optional<QString> altId{};
    std::optional<std::vector<Pid>> pid{};
    std::optional<std::vector<TypeParameter>> types{};
    std::optional<QString> mediaType{};
    std::optional<QString> calscale{};
    std::optional<std::vector<QString>> sortAs{};
    std::optional<QString> geo{};
    std::optional<TimeZoneParameter> timezone{};
    std::optional<QString> label{};
    std::optional<std::vector<Extension>> extensions{};
};
TVM_VALUE(Parameters);
