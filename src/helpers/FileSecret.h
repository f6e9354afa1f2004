#pragma once

#include "ffi/api/types/Secret.h"

// The same file secret (name, MIME type, checksum, size and path) with other
// custom fields and comment. Any other variant fails with
// std::invalid_argument "secret must be a file variant".
Secret copyFileSecret(const Secret &secret, UserData userData);
