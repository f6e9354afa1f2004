#pragma once

#include "ffi/api/types/Secret.h"

// The file secret for a local file, ready to be stored. The path's symbolic
// links are resolved and only a regular file is accepted (NotRegularFile
// otherwise, FileStorageError when the path cannot be resolved), so that a
// pipe, a socket or a device never reaches the core library. The secret is
// named after the resolved target and typed by the core library's guess for
// it; it keeps the path as given, with an all-zero checksum and a size of 0
// for the core library to fill in.
Secret getFileSecret(const QString &path, UserData userData);
