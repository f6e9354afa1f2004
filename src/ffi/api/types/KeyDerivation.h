#pragma once

#include "ffi/api/types/Enumeration.h"

// The key derivation of a folder's key.
TVM_ENUM(KeyDerivation, argon2Id, balloonHash)
