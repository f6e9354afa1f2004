#pragma once

#include "ffi/api/types/MessageError.h"

namespace tvmcore {

// Contact-card text that cannot be read, as a sentence that names where
// (the card's number, the line) and never quotes what the card holds.
class VcardError : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace tvmcore
