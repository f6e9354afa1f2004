#pragma once

#include "ffi/api/vcard/TextOrUriProperty.h"

#include <optional>

// A property written as text or as a URI, read the same either way.
class TextOrUriPropertyExtension {
public:
    static QString value(const TextOrUriProperty &property);
    static std::optional<Parameters> parameters(const TextOrUriProperty &property);
    static bool isEmpty(const TextOrUriProperty &property) { return value(property).isEmpty(); }
    static bool isNotEmpty(const TextOrUriProperty &property) { return !isEmpty(property); }
};
