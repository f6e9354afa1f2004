#pragma once

#include "ffi/api/types/Enumeration.h"

// The cipher of a folder's encryption.
TVM_ENUM(Cipher, xChaCha20Poly1305, aesGcm256, x25519)
