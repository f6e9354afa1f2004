#pragma once

// The wire forms of the entries that the value codec cannot encode by
// itself: handles and stream sinks. What a handle or sink stands for on each
// side (a counted reference in the application, a registry entry in the core
// library) is that side's business; the bytes are fixed here.

#include <cstdint>

class WireReader;
class WireWriter;

namespace tvm::calls {

// A handle as an argument: the native pointer, unsigned 64-bit.
void writeHandleArg(WireWriter &writer, uint64_t pointer);
uint64_t readHandleArg(WireReader &reader);

// A handle as a result: the pointer, then a signed 32-bit estimate of the
// native memory it keeps alive.
struct NativeHandle {
    uint64_t pointer = 0;
    int32_t sizeHint = 0;
};
void writeHandleResult(WireWriter &writer, NativeHandle handle);
NativeHandle readHandleResult(WireReader &reader);

// A stream sink: the decimal digits of its reply port. Reading accepts only
// a positive signed 64-bit number written as plain digits.
void writeSinkPort(WireWriter &writer, int64_t port);
int64_t readSinkPort(WireReader &reader);

} // namespace tvm::calls
