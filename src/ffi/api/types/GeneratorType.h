#pragma once

#include "ffi/api/types/Enumeration.h"

// The kind of password to generate; indexes 0 to 3 in this order on the wire,
// the same as the core library uses.
TVM_ENUM(GeneratorType, lettersNumbers, numbers, random, diceware)
