#pragma once

#include "ffi/api/types/MessageError.h"

#include <QString>

// A failure of one of the core's algorithms, with a human sentence that the
// caller passes on unchanged as the call's error message. Never carries a
// secret, a password or a hash.
class CoreAlgorithmError : public MessageError {
public:
    using MessageError::MessageError;
};
