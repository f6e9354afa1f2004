#pragma once

#include "ffi/api/types/MessageError.h"

#include <QString>

// A failure reported by the core library: its own message, shown unchanged.
class CoreLibError : public MessageError {
public:
    using MessageError::MessageError;
};
