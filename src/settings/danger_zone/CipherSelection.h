#pragma once

#include "ffi/api/types/Cipher.h"
#include "ffi/api/types/KeyDerivation.h"

// An encryption cipher with its key derivation, as an account uses them or
// as the person chooses them.
struct CipherSelection {
    Cipher cipher;
    KeyDerivation kdf;

    bool operator==(const CipherSelection &) const = default;
};
