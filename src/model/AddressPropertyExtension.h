#pragma once

#include "ffi/api/vcard/AddressProperty.h"

#include <optional>

// Reading a contact's postal address as the contact form shows it.
class AddressPropertyExtension {
public:
    // The free-text name of the address ("Holiday home"): its first TYPE
    // value when that is an extension value.
    static std::optional<QString> addressName(const AddressProperty &address);
    static bool isEmpty(const AddressProperty &address);
    static bool isNotEmpty(const AddressProperty &address) { return !isEmpty(address); }
};

// The first TYPE value of the parameters, or nothing when there are no
// parameters, no TYPE list or an empty one.
std::optional<TypeParameter> findFirstTypeParameter(const std::optional<Parameters> &parameters);
