#pragma once

#include "ffi/api/vcard/TextListProperty.h"

class TextListPropertyExtension {
public:
    static bool isNotEmpty(const TextListProperty &property) { return !property.value.empty(); }
};
