/*
 * Hands out heap buffers and keeps each address with its capacity in a map guarded by one mutex. A
 * pointer is looked up there before its memory is touched. Giving a buffer back removes its entry
 * first, so a second attempt finds nothing, and then wipes and releases the memory.
 */
#include "handles/BufferRegistry.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tvmcore {

BufferRegistry::~BufferRegistry() {
    // Buffers the application never handed back still hold what it wrote.
    for (const auto &[buffer, capacity] : _capacities)
        wipeAndRelease(buffer, capacity);
}

void BufferRegistry::releaseToHeap(uint8_t *buffer, size_t) {
    std::free(buffer);
}

void BufferRegistry::wipeAndRelease(uint8_t *buffer, int32_t capacity) const {
    // A buffer of capacity 0 was allocated as one byte, so one byte is wiped and released.
    const size_t bytes = capacity > 0 ? size_t(capacity) : 1;
    sodium_memzero(buffer, bytes);
    _release(buffer, bytes);
}

uint8_t *BufferRegistry::allocate(int32_t capacity) {
    if (capacity < 0)
        return nullptr;
    // `malloc(0)` may return null, which would look like a failure; one byte gives an empty buffer
    // a real address.
    auto *buffer = static_cast<uint8_t *>(std::malloc(capacity > 0 ? size_t(capacity) : 1));
    if (!buffer)
        return nullptr;
    std::lock_guard lock(_mutex);
    _capacities[buffer] = capacity;
    return buffer;
}

uint8_t *BufferRegistry::resize(uint8_t *buffer, int32_t newCapacity) {
    if (newCapacity < 0)
        return nullptr;
    std::lock_guard lock(_mutex);
    const auto it = _capacities.find(buffer);
    if (it == _capacities.end())
        return nullptr;
    // Not realloc: it may leave the old bytes behind in freed memory.
    auto *grown = static_cast<uint8_t *>(std::malloc(newCapacity > 0 ? size_t(newCapacity) : 1));
    if (!grown)
        return nullptr; // the old buffer stays valid and registered
    const int32_t oldCapacity = it->second;
    // Growing from 16 to 64 copies 16 bytes, and so does shrinking from 64 to 16.
    std::memcpy(grown, buffer, size_t(std::min(oldCapacity, newCapacity)));
    // Erased before the insert, which may rehash the map and invalidate `it`.
    _capacities.erase(it);
    _capacities[grown] = newCapacity;
    wipeAndRelease(buffer, oldCapacity);
    return grown;
}

bool BufferRegistry::free(uint8_t *buffer) {
    int32_t capacity = 0;
    {
        std::lock_guard lock(_mutex);
        const auto it = _capacities.find(buffer);
        if (it == _capacities.end())
            return false;
        capacity = it->second;
        // Once the entry is gone no other call can claim the buffer, so wiping needs no lock.
        _capacities.erase(it);
    }
    wipeAndRelease(buffer, capacity);
    return true;
}

std::optional<QByteArray> BufferRegistry::take(uint8_t *buffer, int32_t length) {
    int32_t capacity = 0;
    {
        std::lock_guard lock(_mutex);
        const auto it = _capacities.find(buffer);
        if (it == _capacities.end())
            return std::nullopt;
        capacity = it->second;
        _capacities.erase(it);
    }
    std::optional<QByteArray> bytes;
    // With capacity 8, lengths 0 to 8 are copied, while -1 or 9 leaves the result absent. Length 0
    // gives an empty array, not an absent one.
    if (length >= 0 && length <= capacity)
        bytes = QByteArray(reinterpret_cast<const char *>(buffer), length);
    wipeAndRelease(buffer, capacity);
    return bytes;
}

size_t BufferRegistry::liveCount() const {
    std::lock_guard lock(_mutex);
    return _capacities.size();
}

} // namespace tvmcore
