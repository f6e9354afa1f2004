#pragma once

#include "ffi/api/types/Enumeration.h"

// The type of a secret. The application also names a type by a numeric id,
// its index plus one (1 to 15).
TVM_ENUM(SecretType, account, note, list, file, pem, page, identity, signer, contact, totp, card,
         bank, link, password, age)
