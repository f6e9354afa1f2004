#pragma once

#include "ffi/api/types/Value.h"

// A password and its strength.
struct GeneratedPassword {
    QString password{};
    uint8_t score = 0; // 0 (weakest) to 4 (strongest)
};
TVM_VALUE(GeneratedPassword);
