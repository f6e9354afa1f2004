#pragma once

// The readers under fuzzing. An input is one selector byte, which picks a
// reader, followed by the bytes that reader decodes.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvm::fuzz {

struct Reader {
    const char *name;
    // Decodes the bytes. A value that decodes must encode and decode again
    // to an equal value and the same bytes; anything else traps.
    void (*run)(const uint8_t *data, size_t size);
    // Valid inputs for the seed corpus (without the selector byte); only the
    // deep types and the pairing calls' arguments have them, the fuzzer
    // reaches the others by their selector.
    std::vector<QByteArray> (*seeds)();
};

// The readers in selector order: the largest types first, then the
// arguments, result and events of every numbered call.
const std::vector<Reader> &readers();

// Runs the reader that the first byte selects.
void runInput(const uint8_t *data, size_t size);

} // namespace tvm::fuzz
