#include "handles/BufferRegistry.h"

#include <cstdlib>
#include <cstring>

namespace tvmcore {

uint8_t *BufferRegistry::allocate(int32_t capacity) {
    if (capacity < 0)
        return nullptr;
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
    auto *grown =
        static_cast<uint8_t *>(std::realloc(buffer, newCapacity > 0 ? size_t(newCapacity) : 1));
    if (!grown)
        return nullptr; // the old buffer stays valid and registered
    _capacities.erase(it);
    _capacities[grown] = newCapacity;
    return grown;
}

bool BufferRegistry::free(uint8_t *buffer) {
    {
        std::lock_guard lock(_mutex);
        if (_capacities.erase(buffer) == 0)
            return false;
    }
    std::free(buffer);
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
    if (length >= 0 && length <= capacity)
        bytes = QByteArray(reinterpret_cast<const char *>(buffer), length);
    std::free(buffer);
    return bytes;
}

size_t BufferRegistry::liveCount() const {
    std::lock_guard lock(_mutex);
    return _capacities.size();
}

} // namespace tvmcore
