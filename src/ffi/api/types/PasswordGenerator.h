#pragma once

#include "ffi/api/types/GeneratorType.h"
#include "ffi/api/types/Value.h"

// A request for password suggestions.
struct PasswordGenerator {
    uint64_t count = 0;
    uint64_t length = 0; // in words for diceware, else in characters
    GeneratorType kind = GeneratorType::lettersNumbers;
};
TVM_VALUE(PasswordGenerator);
