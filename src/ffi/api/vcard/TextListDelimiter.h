#pragma once

#include "ffi/api/types/Enumeration.h"

// The separator that joins a text list's values in vCard text: "," or ";".
TVM_ENUM(TextListDelimiter, comma, semiColon)
