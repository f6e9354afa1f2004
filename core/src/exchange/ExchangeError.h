#pragma once

#include "ffi/api/types/MessageError.h"

namespace tvmcore {

// A file that cannot be imported or written: a sentence for the person,
// never a value read from the file.
class ExchangeError : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace tvmcore
