/*
 * Sets the first TYPE on a copy of the parameters: home, fax with work becomes work, fax, and
 * absent parameters become work alone.
 */
#include "secret_forms/contact/ContactListUtils.h"

Parameters setFirstTypeParameter(std::optional<Parameters> parameters, const TypeParameter &type) {
    Parameters result = parameters ? std::move(*parameters) : Parameters{};
    if (!result.types)
        result.types = std::vector<TypeParameter>{};
    if (result.types->empty())
        result.types->push_back(type);
    else
        result.types->front() = type;
    return result;
}
