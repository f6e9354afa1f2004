#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace tvmcore {

// The argument buffers handed to the application. Each is known with its
// real capacity, so a pointer or a length that does not match one of ours is
// refused before it is read or freed. Buffers carry passwords and secrets:
// every byte is wiped before its memory goes back, growing included.
class BufferRegistry {
public:
    // Gives a buffer's memory back; called with its bytes already wiped.
    using Release = void (*)(uint8_t *buffer, size_t bytes);

    BufferRegistry() = default;
    // For tests that watch what memory looks like when it is released.
    explicit BufferRegistry(Release release) : _release(release) {}
    ~BufferRegistry();
    BufferRegistry(const BufferRegistry &) = delete;
    BufferRegistry &operator=(const BufferRegistry &) = delete;

    uint8_t *allocate(int32_t capacity);
    // Null when the pointer is not one of ours (it is left alone then).
    uint8_t *resize(uint8_t *buffer, int32_t newCapacity);
    bool free(uint8_t *buffer);

    // Copies the first `length` bytes out and frees the buffer. Absent when
    // the pointer is unknown or the length does not fit its capacity; a known
    // buffer is freed either way.
    std::optional<QByteArray> take(uint8_t *buffer, int32_t length);

    size_t liveCount() const;

private:
    static void releaseToHeap(uint8_t *buffer, size_t bytes);
    void wipeAndRelease(uint8_t *buffer, int32_t capacity) const;

    Release _release = &releaseToHeap;
    mutable std::mutex _mutex;
    std::unordered_map<uint8_t *, int32_t> _capacities;
};

} // namespace tvmcore
