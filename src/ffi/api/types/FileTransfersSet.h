#pragma once

#include "ffi/api/types/ExternalFile.h"
#include "ffi/api/types/Value.h"

// The stored files still to move between this device and one server, in the
// order they arrived; a file named twice counts once.
struct FileTransfersSet {
    tvm::OrderedSet<ExternalFile> uploads{};
    tvm::OrderedSet<ExternalFile> downloads{};
};
TVM_VALUE(FileTransfersSet);
