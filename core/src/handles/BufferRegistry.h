#pragma once

#include <QByteArray>

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace tvmcore {

// The argument buffers handed to the application. Each is known with its
// real capacity, so a pointer or a length that does not match one of ours is
// refused before it is read or freed.
class BufferRegistry {
public:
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
    mutable std::mutex _mutex;
    std::unordered_map<uint8_t *, int32_t> _capacities;
};

} // namespace tvmcore
