#pragma once

#include "ffi/api/types/Cipher.h"
#include "ffi/api/types/KeyDerivation.h"
#include "ffi/api/types/Value.h"

// One folder of an account.
struct Summary {
    uint16_t header = 0; // carried unchanged; the core library's own
    QUuid id{};
    QString name{};
    Cipher cipher = Cipher::xChaCha20Poly1305;
    KeyDerivation kdf = KeyDerivation::argon2Id;
    uint64_t flags = 0; // default 1, archive 4, authenticator 8, contacts 16, no-sync 128
};
TVM_VALUE(Summary);
