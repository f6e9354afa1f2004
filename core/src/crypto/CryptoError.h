#pragma once

#include "ffi/api/types/MessageError.h"

#include <QString>

namespace tvmcore {

// A failure of the crypto layer, as a human sentence that callers pass on
// unchanged. Never carries a key, a password or a plaintext.
class CryptoError : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace tvmcore
