#pragma once

#include "ffi/codec/WireWriter.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CoreLibExports;

// The argument bytes of one call, written straight into memory that the core
// library allocated (256 bytes at first, so that most calls never grow; grown
// through corelib_buffer_resize, which wipes what it leaves behind). A buffer
// never handed over is wiped here before it is freed.
// Handed over exactly once with the dispatch; after that the core library owns
// and frees it. A buffer destroyed without being handed over is freed with
// corelib_buffer_free, and the handle references taken while writing it are
// dropped again, since the core library will never see them.
class CoreLibArgumentBuffer {
public:
    using Writer = std::function<void(WireWriter &writer)>;
    using ReleaseFn = void (*)(void *);

    struct Taken {
        uint8_t *data;
        int32_t capacity;
        int32_t length;
    };

    explicit CoreLibArgumentBuffer(const CoreLibExports &exports);
    ~CoreLibArgumentBuffer();
    CoreLibArgumentBuffer(const CoreLibArgumentBuffer &) = delete;
    CoreLibArgumentBuffer &operator=(const CoreLibArgumentBuffer &) = delete;

    // Runs the argument writer over the buffer.
    void write(const Writer &writeArguments);

    // Takes the pointer, capacity and length out; the buffer forgets them.
    // A second hand-over fails with CoreLibStateError.
    Taken handOver();

    // Called by a handle that took an extra reference for the buffer being
    // written on this thread, so that the reference can be undone if the
    // buffer is never dispatched.
    static void noteRetained(ReleaseFn release, void *pointer);

private:
    const CoreLibExports &_exports;
    WireWriter _writer;
    bool _handedOver = false;
    std::vector<std::pair<ReleaseFn, void *>> _retained;
};
