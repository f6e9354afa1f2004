#pragma once

#include "ffi/api/types/MessageError.h"

#include <QString>

// An internal abort of the core library, or a synchronous dispatch that
// failed for another reason; its message is shown like a CoreLibError's.
class CoreLibPanic : public MessageError {
public:
    using MessageError::MessageError;
};
