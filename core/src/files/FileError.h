#pragma once

#include "ffi/api/types/MessageError.h"

#include <QString>

namespace tvmcore {

// A failure of reading, encrypting, storing or decrypting a file, as the
// sentence the application shows. Never carries a file's name or content.
class FileError : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace tvmcore
