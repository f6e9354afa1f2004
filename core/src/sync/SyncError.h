#pragma once

#include "ffi/api/types/MessageError.h"

namespace tvmcore {

// A failure of one server during a sync, as the sentence its result carries.
// Never holds a stored value, a key or a server's credentials.
class SyncError : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace tvmcore
