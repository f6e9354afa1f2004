/*
 * Keeps the argument bytes of one call in core library memory until they are handed over or thrown
 * away. While a writer runs, a thread-local pointer names the buffer being filled, so that code
 * deep inside the writer can register the references it took. Without a hand-over the destructor
 * undoes both the references and the bytes.
 */
#include "ffi/CoreLibArgumentBuffer.h"

#include "ffi/CoreLibExports.h"
#include "ffi/CoreLibStateError.h"
#include "ffi/SecureWipe.h"

#include <new>

namespace {
// Most calls fit, so a password is rarely copied on the way.
constexpr int32_t kInitialCapacity = 256;

thread_local CoreLibArgumentBuffer *t_writing = nullptr;

uint8_t *newBuffer(const CoreLibExports &exports) {
    uint8_t *data = exports.bufferNew()(kInitialCapacity);
    if (!data)
        throw std::bad_alloc();
    return data;
}
} // namespace

CoreLibArgumentBuffer::CoreLibArgumentBuffer(const CoreLibExports &exports)
    : _exports(exports),
      _writer(newBuffer(exports), kInitialCapacity,
              [&exports](uint8_t *data, int32_t oldCapacity, int32_t newCapacity) {
                  // The core library moves the bytes and wipes the old buffer.
                  return exports.bufferResize()(data, oldCapacity, newCapacity);
              }) {}

CoreLibArgumentBuffer::~CoreLibArgumentBuffer() {
    if (_handedOver)
        return;
    for (const auto &[release, pointer] : _retained)
        release(pointer);
    // Wipes the whole capacity, not just the written length.
    SecureWipe::bytes(_writer.data(), size_t(_writer.capacity()));
    // Looking up the free export can throw, and an exception leaving a destructor would end the
    // process.
    try {
        _exports.bufferFree()(_writer.data(), _writer.capacity());
    } catch (...) {
        // A library without the free export keeps the bytes; nothing else to do.
    }
}

void CoreLibArgumentBuffer::write(const Writer &writeArguments) {
    if (!writeArguments)
        return;
    // Remembered so that a write nested in another on the same thread gives the outer buffer its
    // place back, also when the writer throws.
    CoreLibArgumentBuffer *outer = t_writing;
    t_writing = this;
    try {
        writeArguments(_writer);
    } catch (...) {
        t_writing = outer;
        throw;
    }
    t_writing = outer;
}

CoreLibArgumentBuffer::Taken CoreLibArgumentBuffer::handOver() {
    if (_handedOver)
        throw CoreLibStateError("An argument buffer was handed to the core library twice.");
    _handedOver = true;
    const Taken taken{_writer.data(), _writer.capacity(), _writer.position()};
    _writer.takeOwned();
    // Cleared without releasing, because these references now travel with the call.
    _retained.clear();
    return taken;
}

void CoreLibArgumentBuffer::noteRetained(ReleaseFn release, void *pointer) {
    if (t_writing)
        t_writing->_retained.emplace_back(release, pointer);
}
