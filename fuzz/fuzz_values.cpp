// libFuzzer entry: hostile bytes for the readers of FuzzReaders.h.
#include "FuzzReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tvm::fuzz::runInput(data, size);
    return 0;
}
