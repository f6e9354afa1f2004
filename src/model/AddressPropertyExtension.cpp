/*
 * Reads a postal address for display. The name depends on the first TYPE value, while emptiness is
 * judged from the address value alone, so parameters do not make an address count as filled.
 */
#include "model/AddressPropertyExtension.h"

#include "model/DeliveryAddressExtension.h"

std::optional<QString> AddressPropertyExtension::addressName(const AddressProperty &address) {
    const std::optional<TypeParameter> first = findFirstTypeParameter(address.parameters);
    if (!first)
        return std::nullopt;
    // A first value of another kind gives no name, even when an extension value follows it.
    if (const auto *extension = first->as<TypeParameter_Extension_>())
        return extension->name();
    return std::nullopt;
}

bool AddressPropertyExtension::isEmpty(const AddressProperty &address) {
    return DeliveryAddressExtension::isEmpty(address.value);
}

std::optional<TypeParameter> findFirstTypeParameter(const std::optional<Parameters> &parameters) {
    if (!parameters || !parameters->types || parameters->types->empty())
        return std::nullopt;
    return parameters->types->front();
}
