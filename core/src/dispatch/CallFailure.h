#pragma once

#include "ffi/api/types/MessageError.h"

namespace tvmcore {

// A failure that the application shows as it stands: a short human sentence
// that never carries a secret or a stored value.
class CallFailure : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace tvmcore
